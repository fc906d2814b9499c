/*
 * Keeps batches and their events in two SQLite tables and reads them back. Open creates the tables
 * and must succeed before Store is called; the readers give empty results when there is no
 * database. Open, Store and the readers take the same mutex, so they run one at a time, while the
 * helpers rely on their caller holding it. Statements are local and finalized on leaving their
 * scope, so none is left open when the destructor closes the connection.
 */
#include "CollectorStore.h"

#include <sqlite3.h>

#include <memory>

namespace Vantor::Tools {
namespace {
struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// On an SQL error raw stays null and the result is an empty Stmt, which callers have to test
// before use.
Stmt Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Stmt(raw);
}

void BindText(sqlite3_stmt* s, int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so v need not outlive the call.
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

std::string Column(sqlite3_stmt* s, int i) {
    // The text is fetched before its length, because sqlite3_column_text may convert the value and
    // change the byte count. A NULL column becomes an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}
}  // namespace

CollectorStore::~CollectorStore() {
    if (db_) sqlite3_close(db_);
}

bool CollectorStore::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : "sqlite error";
    sqlite3_free(message);
    return false;
}

bool CollectorStore::Open(const std::string& path, std::string& error) {
    std::lock_guard lock(mutex_);
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle; it carries the message, and the destructor
        // closes it.
        error = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
        return false;
    }
    // Waits up to 2 seconds for a lock held by another connection before giving up with a busy
    // error.
    sqlite3_busy_timeout(db_, 2000);
    return Exec(
        "CREATE TABLE IF NOT EXISTS batches("
        " id INTEGER PRIMARY KEY, received_utc TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),"
        " user_id TEXT, session_id TEXT, sent_ticks INTEGER, event_count INTEGER, body_bytes INTEGER);"
        "CREATE TABLE IF NOT EXISTS events("
        " id INTEGER PRIMARY KEY, batch_id INTEGER NOT NULL REFERENCES batches(id),"
        " type TEXT NOT NULL, user_id TEXT, session_id TEXT, timestamp_ms INTEGER, event_age_ms INTEGER,"
        " json TEXT NOT NULL);",
        error);
}

int64_t CollectorStore::Store(const BatchRecord& batch, std::string& error) {
    std::lock_guard lock(mutex_);
    if (!Exec("BEGIN", error)) return -1;
    auto fail = [&] {
        // The message is read before the rollback, which would replace it; the rollback's own
        // error goes into a separate string.
        error = sqlite3_errmsg(db_);
        std::string ignored;
        Exec("ROLLBACK", ignored);
        return int64_t{-1};
    };
    Stmt b = Prepare(db_,
                     "INSERT INTO batches(user_id, session_id, sent_ticks, event_count, body_bytes) "
                     "VALUES(?1, ?2, ?3, ?4, ?5)");
    if (!b) return fail();
    BindText(b.get(), 1, batch.userId);
    BindText(b.get(), 2, batch.sessionId);
    sqlite3_bind_int64(b.get(), 3, batch.sentTicks);
    sqlite3_bind_int64(b.get(), 4, static_cast<sqlite3_int64>(batch.events.size()));
    sqlite3_bind_int64(b.get(), 5, static_cast<sqlite3_int64>(batch.bodyBytes));
    if (sqlite3_step(b.get()) != SQLITE_DONE) return fail();
    // Must be read here, because each event insert below changes the last row id.
    const int64_t batchId = sqlite3_last_insert_rowid(db_);

    Stmt e =
        Prepare(db_,
                "INSERT INTO events(batch_id, type, user_id, session_id, timestamp_ms, event_age_ms, json) "
                "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!e) return fail();
    for (const auto& ev : batch.events) {
        // A stepped statement has to be reset before it accepts new values. Bindings survive a
        // reset, so all seven are set again for each event.
        sqlite3_reset(e.get());
        sqlite3_bind_int64(e.get(), 1, batchId);
        BindText(e.get(), 2, ev.type);
        BindText(e.get(), 3, batch.userId);
        BindText(e.get(), 4, batch.sessionId);
        sqlite3_bind_int64(e.get(), 5, ev.timestampMs);
        sqlite3_bind_int64(e.get(), 6, ev.eventAgeMs);
        BindText(e.get(), 7, ev.json);
        if (sqlite3_step(e.get()) != SQLITE_DONE) return fail();
    }
    if (!Exec("COMMIT", error)) return fail();
    return batchId;
}

std::vector<StoredEvent> CollectorStore::Events() const {
    std::lock_guard lock(mutex_);
    std::vector<StoredEvent> out;
    if (!db_) return out;
    Stmt s =
        Prepare(db_,
                "SELECT batch_id, type, user_id, session_id, timestamp_ms, event_age_ms, json FROM events "
                "ORDER BY id");
    while (s && sqlite3_step(s.get()) == SQLITE_ROW) {
        StoredEvent ev;
        ev.batchId = sqlite3_column_int64(s.get(), 0);
        ev.type = Column(s.get(), 1);
        ev.userId = Column(s.get(), 2);
        ev.sessionId = Column(s.get(), 3);
        ev.timestampMs = sqlite3_column_int64(s.get(), 4);
        ev.eventAgeMs = sqlite3_column_int64(s.get(), 5);
        ev.json = Column(s.get(), 6);
        out.push_back(std::move(ev));
    }
    return out;
}

// Both callers hold the lock. A result of 0 also stands for a missing database or a failed query.
static size_t Count(sqlite3* db, const char* sql) {
    if (!db) return 0;
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Stmt s(raw);
    return s && sqlite3_step(s.get()) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(s.get(), 0))
                                                    : 0;
}

size_t CollectorStore::EventCount() const {
    std::lock_guard lock(mutex_);
    return Count(db_, "SELECT COUNT(*) FROM events");
}

size_t CollectorStore::BatchCount() const {
    std::lock_guard lock(mutex_);
    return Count(db_, "SELECT COUNT(*) FROM batches");
}

}  // namespace Vantor::Tools
