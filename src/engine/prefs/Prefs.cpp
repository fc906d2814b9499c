/*
 * Forwards static preference calls to one process-wide choice of store. Each call locks the shared
 * state, picks the current store and runs a single operation on it. Open and Close replace the
 * owned file store, while SetCurrent puts a borrowed store in front of it. With neither set,
 * values live in a memory-only store and are not copied to a store opened later.
 */
#include "engine/prefs/Prefs.h"

#include <memory>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct State {
    std::mutex mutex;  // held for each call, so Close cannot free a store in use
    std::unique_ptr<PreferenceStore> opened;
    PreferenceStore* chosen = nullptr;
    PreferenceStore memoryOnly{std::string()};

    PreferenceStore& Current() { return chosen ? *chosen : opened ? *opened : memoryOnly; }
};

State& Global() {
    static State state;
    return state;
}

// The lock lasts until f returns, so f must not call back into Prefs: the mutex is not recursive.
template <typename F>
decltype(auto) WithCurrent(F&& f) {
    State& s = Global();
    std::lock_guard lock(s.mutex);
    return f(s.Current());
}

}  // namespace

bool Prefs::Open(const std::string& path) {
    State& s = Global();
    std::lock_guard lock(s.mutex);
    // The old store goes first: it may be the same file.
    if (s.opened) {
        if (s.chosen == s.opened.get()) s.chosen = nullptr;
        // The store's destructor drops unsaved changes, so they are written before the reset.
        s.opened->Save();
        s.opened.reset();
    }
    s.opened = std::make_unique<PreferenceStore>(path);
    // False for an empty path too, though the new store still serves calls from memory.
    return s.opened->IsPersistent();
}

void Prefs::Close() {
    State& s = Global();
    std::lock_guard lock(s.mutex);
    if (!s.opened) return;
    if (s.chosen == s.opened.get()) s.chosen = nullptr;
    s.opened->Save();
    s.opened.reset();
}

bool Prefs::CannotSave() {
    State& s = Global();
    std::lock_guard lock(s.mutex);
    // An empty path is memory-only by choice and does not count; a store set through SetCurrent is
    // not looked at.
    return s.opened && !s.opened->Path().empty() && !s.opened->IsPersistent();
}

void Prefs::SetCurrent(PreferenceStore* store) {
    State& s = Global();
    std::lock_guard lock(s.mutex);
    // Not owned: the store must outlive its use here. Null falls back to the opened store, or else
    // the memory-only one.
    s.chosen = store;
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    return WithCurrent([&](PreferenceStore& p) { return p.GetInt(key, defaultValue); });
}
void Prefs::SetInt(std::string_view key, int32_t value) {
    WithCurrent([&](PreferenceStore& p) { p.SetInt(key, value); });
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return WithCurrent([&](PreferenceStore& p) { return p.GetFloat(key, defaultValue); });
}
void Prefs::SetFloat(std::string_view key, float value) {
    WithCurrent([&](PreferenceStore& p) { p.SetFloat(key, value); });
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return WithCurrent([&](PreferenceStore& p) { return p.GetString(key, defaultValue); });
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    WithCurrent([&](PreferenceStore& p) { p.SetString(key, value); });
}
bool Prefs::HasKey(std::string_view key) {
    return WithCurrent([&](PreferenceStore& p) { return p.HasKey(key); });
}
void Prefs::DeleteKey(std::string_view key) {
    WithCurrent([&](PreferenceStore& p) { p.DeleteKey(key); });
}
void Prefs::DeleteAll() {
    WithCurrent([](PreferenceStore& p) { p.DeleteAll(); });
}
bool Prefs::Save() {
    return WithCurrent([](PreferenceStore& p) { return p.Save(); });
}
std::vector<PrefEntry> Prefs::Entries() {
    return WithCurrent([](PreferenceStore& p) { return p.Entries(); });
}

}  // namespace engine
