#include "engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace engine {
namespace {

// Marks our files so that some other SQLite file dropped in the folder is not
// taken for a store ("SKPF").
constexpr int kApplicationId = 0x534B5046;
constexpr int kSchemaVersion = 1;

// Floats are kept as their raw IEEE bits in an INTEGER so every value,
// including -0 and NaN payloads (SQLite turns NaN REALs into NULL), comes back
// bit for bit.
constexpr const char* kCreateSql =
    "CREATE TABLE prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"  // 0 int, 1 float bits, 2 string
    " value NOT NULL"
    ") WITHOUT ROWID;";

constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Failures that say the file itself is bad (move it aside) as opposed to ones
// that may pass (busy, out of memory, I/O): those leave the file alone.
bool IsBadFile(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_FORMAT:
        // Our own statements are fixed and valid, so a plain error on reading
        // an existing file is SQLite refusing it (an unknown schema format, say).
        case SQLITE_ERROR:
            return true;
        default:
            return false;
    }
}

// A file: URI for a path, with the characters URIs give a meaning escaped.
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string UtcStamp() {
    CivilTime t = WallClock::UtcNow().Civil();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// The first column of a one-row query.
int QueryInt(sqlite3* db, const char* sql, int& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Stmt s(raw);
    if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int(s.get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
}

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

std::string_view PrefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "?";
}

struct PreferenceStore::Statements {
    Stmt begin, commit, rollback, upsert, remove, removeAll;
};

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) Open();
}

PreferenceStore::~PreferenceStore() {
    CloseDb();
}

void PreferenceStore::Open() {
    std::string reason;
    if (Exists(path_)) {
        OpenResult result = TryOpen(/*create=*/false, reason);
        if (result == OpenResult::Ok) return;
        if (result == OpenResult::Unavailable) {
            std::string readReason;
            if (ReadWithoutWriting(readReason)) {
                readOnly_ = true;
                Log::Error("Preferences: cannot open '" + path_ + "' for writing (" + reason +
                           "); its values are loaded but progress cannot be saved");
            } else {
                Log::Error("Preferences: cannot open '" + path_ + "' (" + reason +
                           "; reading it: " + readReason + "); keeping preferences in memory only");
            }
            return;
        }
        if (!MoveAside()) {
            Log::Error("Preferences: '" + path_ + "' is unusable (" + reason +
                       ") and cannot be moved aside; keeping preferences in memory only");
            return;
        }
        Log::Warning("Preferences: '" + path_ + "' is unusable (" + reason + "); moved aside to '" +
                     movedAside_ + "', starting a fresh store");
    } else {
        // Journal files without their database hold the last saves of a lost
        // file; SQLite would discard them when creating the new one.
        for (const char* suffix : kSidecars) {
            if (Exists(path_ + suffix)) {
                if (MoveAside()) {
                    Log::Warning("Preferences: journal files of a missing '" + path_ + "' moved aside to '" +
                                 movedAside_ + "-*'");
                }
                break;
            }
        }
    }
    // A read-only file was readable: its values carry over into the fresh file.
    for (const auto& [key, value] : values_) dirty_.insert(key);
    if (TryOpen(/*create=*/true, reason) != OpenResult::Ok) {
        Log::Error("Preferences: cannot create '" + path_ + "' (" + reason +
                   "); keeping preferences in memory only");
    }
}

PreferenceStore::OpenResult PreferenceStore::TryOpen(bool create, std::string& reason) {
    CloseDb();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    auto fail = [&](int code, std::string why) {
        reason = std::move(why);
        CloseDb();
        return IsBadFile(code) && !create ? OpenResult::Unusable : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db_, 1);
    // Another instance of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(db_, 250);

    int appId = 0, version = 0, tables = 0;
    if ((rc = QueryInt(db_, "PRAGMA application_id", appId)) != SQLITE_OK ||
        (rc = QueryInt(db_, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = QueryInt(db_, "SELECT count(*) FROM sqlite_master", tables)) != SQLITE_OK) {
        return fail(rc, sqlite3_errmsg(db_));
    }
    // A file with nothing in it yet (say, killed before the first commit) is
    // simply new.
    bool fresh = appId == 0 && version == 0 && tables == 0;
    if (!fresh) {
        if (appId != kApplicationId || version != kSchemaVersion) {
            reason = "not a preference store: application id " + std::to_string(appId) + ", version " +
                     std::to_string(version);
            CloseDb();
            return OpenResult::Unusable;
        }
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &raw, nullptr);
        Stmt check(raw);
        if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc, sqlite3_errmsg(db_));
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        std::string verdict = text ? text : "";
        if (verdict != "ok") {
            // The verdict lists every damaged page: one short log line is enough.
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
            reason = "integrity check failed: " + verdict;
            CloseDb();
            return OpenResult::Unusable;
        }
        check.reset();
        if (OpenResult r = LoadRows(reason); r != OpenResult::Ok) {
            CloseDb();
            return r;
        }
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "file is read-only";
        CloseDb();
        return OpenResult::Unusable;  // values_ stay loaded and move to a fresh file
    }

    // WAL: a commit appends to the log and is atomic whatever moment the
    // process dies at; the database proper changes only at checkpoints, which
    // are themselves restartable. synchronous=FULL syncs the log at every
    // commit, so a saved purchase also survives a power cut (NORMAL would keep
    // the file whole but could lose the last saves); it costs one fsync per
    // Save, which is one transaction.
    char* err = nullptr;
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string why = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        return fail(rc, why);
    }
    if (fresh) {
        std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateSql +
                          "PRAGMA application_id=" + std::to_string(kApplicationId) +
                          ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
        rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string why = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            // Creating our table in a file we just found empty: never "unusable".
            reason = why;
            CloseDb();
            return OpenResult::Unavailable;
        }
    }
    if (!Prepare(reason)) {
        CloseDb();
        return OpenResult::Unavailable;
    }
    return OpenResult::Ok;
}

// Loads the rows of a file that cannot be opened for writing. A plain read
// also sees the log of the last saves; when even that needs a write (the
// log's index on a full disk) the database proper is read as it stands.
bool PreferenceStore::ReadWithoutWriting(std::string& reason) {
    for (const char* query : {"mode=ro", "immutable=1"}) {
        CloseDb();
        std::string uri = FileUri(path_, query);
        int rc = sqlite3_open_v2(uri.c_str(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        int appId = 0, version = 0;
        if (rc == SQLITE_OK && (rc = QueryInt(db_, "PRAGMA application_id", appId)) == SQLITE_OK &&
            (rc = QueryInt(db_, "PRAGMA user_version", version)) == SQLITE_OK) {
            if (appId != kApplicationId || version != kSchemaVersion) {
                reason = "not a preference store";
                break;
            }
            bool loaded = LoadRows(reason) == OpenResult::Ok;
            CloseDb();
            return loaded;
        }
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    }
    CloseDb();
    return false;
}

PreferenceStore::OpenResult PreferenceStore::LoadRows(std::string& reason) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &raw, nullptr);
    Stmt s(raw);
    if (rc != SQLITE_OK) {
        reason = std::string("wrong schema: ") + sqlite3_errmsg(db_);
        // A missing table or column is a plain SQLITE_ERROR here.
        return IsBadFile(rc) || (rc & 0xff) == SQLITE_ERROR ? OpenResult::Unusable : OpenResult::Unavailable;
    }
    std::map<std::string, PrefValue, std::less<>> loaded;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = s.get();
        auto text = [row](int col) {
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(row, col));
            return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(row, col)));
        };
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            reason = "a key that is not text";
            return OpenResult::Unusable;
        }
        std::string key = text(0);
        int type = sqlite3_column_int(row, 1);
        int storage = sqlite3_column_type(row, 2);
        sqlite3_int64 n = sqlite3_column_int64(row, 2);
        if (type == static_cast<int>(PrefType::Int) && storage == SQLITE_INTEGER &&
            n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
            loaded.emplace(std::move(key), static_cast<int32_t>(n));
        } else if (type == static_cast<int>(PrefType::Float) && storage == SQLITE_INTEGER && n >= 0 &&
                   n <= std::numeric_limits<uint32_t>::max()) {
            loaded.emplace(std::move(key), std::bit_cast<float>(static_cast<uint32_t>(n)));
        } else if (type == static_cast<int>(PrefType::String) && storage == SQLITE_TEXT) {
            loaded.emplace(std::move(key), text(2));
        } else {
            // One hand-edited row costs that key, not the whole profile: it
            // reads as absent and the next save of the key replaces it.
            Log::Write("Preferences: ignoring the stored value of '" + key + "' in " + path_ +
                       ": it does not match its type");
        }
    }
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        return IsBadFile(rc) ? OpenResult::Unusable : OpenResult::Unavailable;
    }
    values_ = std::move(loaded);
    return OpenResult::Ok;
}

bool PreferenceStore::Prepare(std::string& reason) {
    auto stmts = std::make_unique<Statements>();
    auto prep = [&](Stmt& out, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.reset(raw);
        if (rc != SQLITE_OK) reason = sqlite3_errmsg(db_);
        return rc == SQLITE_OK;
    };
    if (!prep(stmts->begin, "BEGIN IMMEDIATE") || !prep(stmts->commit, "COMMIT") ||
        !prep(stmts->rollback, "ROLLBACK") ||
        !prep(stmts->upsert, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)") ||
        !prep(stmts->remove, "DELETE FROM prefs WHERE key = ?1") ||
        !prep(stmts->removeAll, "DELETE FROM prefs")) {
        return false;
    }
    stmts_ = std::move(stmts);
    return true;
}

void PreferenceStore::CloseDb() {
    stmts_.reset();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool PreferenceStore::MoveAside() {
    CloseDb();
    std::string base = path_ + ".corrupt-" + UtcStamp();
    std::string target = base;
    for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-journal"); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    if (Exists(path_)) {
        std::filesystem::rename(path_, target, ec);
        if (ec) return false;
    }
    // The journal files belong to the moved copy (and SQLite opens them with
    // it under the same suffixes).
    for (const char* suffix : kSidecars) {
        if (!Exists(path_ + suffix)) continue;
        std::filesystem::rename(path_ + suffix, target + suffix, ec);
        if (ec) return false;
    }
    movedAside_ = target;
    return true;
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void PreferenceStore::Set(std::string_view key, PrefValue value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (SameValue(it->second, value)) return;  // unchanged: nothing to write
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (clearAll_) {
        dirty_.erase(std::string(key));  // the clear already removes it
    } else if (dirty_.find(key) == dirty_.end()) {
        dirty_.emplace(key);
    }
}

void PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

bool PreferenceStore::Save() {
    std::lock_guard lock(mutex_);
    if (!db_) {
        Log::Error(path_.empty() ? std::string("Preferences: save failed: the store has no file")
                                 : "Preferences: save to '" + path_ +
                                       "' failed: the file could not be opened; preferences are kept in "
                                       "memory only");
        return false;
    }
    if (dirty_.empty() && !clearAll_) return true;
    std::string reason;
    if (!WriteChanges(reason)) {
        Log::Error("Preferences: save to '" + path_ + "' failed (" + reason + "); changes kept in memory");
        return false;
    }
    dirty_.clear();
    clearAll_ = false;
    return true;
}

bool PreferenceStore::WriteChanges(std::string& reason) {
    auto run = [&](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        reason = sqlite3_errmsg(db_);
        return false;
    };
    if (!run(stmts_->begin.get())) return false;
    bool ok = !clearAll_ || run(stmts_->removeAll.get());
    for (auto k = dirty_.begin(); ok && k != dirty_.end(); ++k) {
        auto it = values_.find(*k);
        sqlite3_stmt* s = nullptr;
        if (it == values_.end()) {
            s = stmts_->remove.get();
            BindText(s, 1, *k);
        } else {
            s = stmts_->upsert.get();
            BindText(s, 1, *k);
            sqlite3_bind_int(s, 2, static_cast<int>(it->second.index()));
            if (const int32_t* i = std::get_if<int32_t>(&it->second)) {
                sqlite3_bind_int64(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&it->second)) {
                sqlite3_bind_int64(s, 3, std::bit_cast<uint32_t>(*f));
            } else {
                BindText(s, 3, std::get<std::string>(it->second));
            }
        }
        ok = run(s);
        sqlite3_clear_bindings(s);
    }
    if (ok) ok = run(stmts_->commit.get());
    if (!ok && sqlite3_get_autocommit(db_) == 0) {
        std::string keep = reason;
        run(stmts_->rollback.get());
        reason = keep;
    }
    return ok;
}

std::vector<PrefEntry> PreferenceStore::Entries() const {
    std::lock_guard lock(mutex_);
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back({key, value});
    return out;
}

size_t PreferenceStore::Size() const {
    std::lock_guard lock(mutex_);
    return values_.size();
}

bool PreferenceStore::IsPersistent() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

}  // namespace engine
