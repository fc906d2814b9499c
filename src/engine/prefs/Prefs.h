#pragma once
// The process-wide preference calls the game uses. They act on the current
// store: the one the app opened with Open, or one it set with SetCurrent.
// Before any is opened they act on a memory-only store, so reads still see
// writes, and Save reports failure.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

class Prefs {
public:
    // App: opens the store at path (in the persistent data folder) and makes
    // it current, closing one opened before. False when it runs in memory only.
    static bool Open(const std::string& path);
    // App, at quit: saves pending changes and closes the opened store.
    static void Close();
    // True when the opened store has a file it cannot write (a full disk, a
    // folder that cannot be made): what the player does now is not kept.
    static bool CannotSave();
    // Makes a store owned by the caller current; null goes back to the opened
    // one. The caller keeps it alive until it is replaced.
    static void SetCurrent(PreferenceStore* store);

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();

    // Every key with its type and value, sorted by key.
    static std::vector<PrefEntry> Entries();
};

}  // namespace engine
