#pragma once
// The key-value preference store: string keys mapped to 32-bit integers,
// 32-bit floats or UTF-8 strings, kept in one SQLite file. Reads and writes go
// to an in-memory map; Save writes every changed key in one transaction, so a
// process killed while saving leaves the old or the new set of values on disk,
// never a mix.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

enum class PrefType { Int = 0, Float = 1, String = 2 };

// Index order matches PrefType.
using PrefValue = std::variant<int32_t, float, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;

    PrefType Type() const { return static_cast<PrefType>(value.index()); }
};

// "int", "float" or "string".
std::string_view PrefTypeName(PrefType type);

class PreferenceStore {
public:
    // Opens (or creates) the store at path. Never throws: a file that is not a
    // usable store is moved aside to "<path>.corrupt-<UTC time>" and a fresh
    // one begins; when nothing can be written the store runs in memory only.
    // An empty path makes a memory-only store on purpose.
    explicit PreferenceStore(std::string path);
    ~PreferenceStore();  // does not save: unsaved changes are dropped
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key of another type reads as absent and gives the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Setting a key of another type replaces it.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changes since the last successful Save in one transaction.
    // False (and a log line) when the store has no file or the write failed;
    // the changes then stay pending for the next Save.
    bool Save();

    // Every key with its value, sorted by key.
    std::vector<PrefEntry> Entries() const;
    size_t Size() const;

    const std::string& Path() const { return path_; }
    // True when the store has a file behind it (false: memory only).
    bool IsPersistent() const;
    // True when the file could be read but not opened for writing (a full
    // disk, say): its values are loaded and no Save reaches it this session.
    bool IsReadOnly() const { return readOnly_; }
    // Where a corrupt file was moved on open; empty when none was.
    const std::string& MovedAsidePath() const { return movedAside_; }

private:
    struct Statements;
    enum class OpenResult { Ok, Unusable, Unavailable };

    void Open();
    OpenResult TryOpen(bool create, std::string& reason);
    OpenResult LoadRows(std::string& reason);
    bool ReadWithoutWriting(std::string& reason);
    bool Prepare(std::string& reason);
    void CloseDb();
    bool MoveAside();
    void Set(std::string_view key, PrefValue value);
    bool WriteChanges(std::string& reason);

    std::string path_;
    std::string movedAside_;
    bool readOnly_ = false;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> stmts_;

    mutable std::mutex mutex_;
    std::map<std::string, PrefValue, std::less<>> values_;
    // Keys to write at the next Save: present ones are upserted, absent ones deleted.
    std::set<std::string, std::less<>> dirty_;
    bool clearAll_ = false;
};

}  // namespace engine
