// Files that are not usable stores, folders that cannot be written, and saves
// that fail: the game must keep running and nothing may be deleted.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/prefs/FullDisk.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/TempDir.h"

namespace engine {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Runs sql over a separate plain connection. The ASSERT needs a void function and leaves only
// Exec, not the calling test. Closing the last connection to a database in log mode by default
// folds the log into the main file, so ReadBytes can then see the change.
void Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Key i holds 100 copies of the letter 'a' + i % 26, so key1 is 100 times 'b', which later tests
// compare against. The store closes on return, leaving the path free for the caller to alter.
void MakeStore(const std::string& path, int keys) {
    PreferenceStore store(path);
    for (int i = 0; i < keys; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    ASSERT_TRUE(store.Save());
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The make function has to leave the bad file at the path it is given.
struct BadFileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

class UnusableFile : public testing::TestWithParam<BadFileCase> {};

// The bytes are taken after make and before the store opens, so the final comparison proves that
// the file was moved without a change. The fixed clock makes the new name predictable: 2026-03-04
// 05:06:07 gives the suffix 20260304T050607Z.
TEST_P(UnusableFile, IsMovedAsideKeptAndAFreshStoreBegins) {
    TempDir dir;
    std::string path = dir.File("prefs.db");
    GetParam().make(path);
    std::string before = ReadBytes(path);
    FixedWallClock clock(DateTime::FromCivil(2026, 3, 4, 5, 6, 7));

    LogCapture log;
    {
        PreferenceStore store(path);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.Size(), 0u);
        EXPECT_EQ(store.MovedAsidePath(), path + ".corrupt-20260304T050607Z");
        store.SetInt("fresh", 1);
        EXPECT_TRUE(store.Save());
    }
    EXPECT_TRUE(log.Contains("moved aside to '" + path + ".corrupt-20260304T050607Z'")) << log.Lines().size();
    EXPECT_EQ(ReadBytes(path + ".corrupt-20260304T050607Z"), before);

    // An empty moved-aside path here shows that the fresh store is itself accepted on the next
    // start instead of being set aside again.
    PreferenceStore reopened(path);
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
    EXPECT_EQ(reopened.MovedAsidePath(), "");
}

INSTANTIATE_TEST_SUITE_P(
    PreferenceStore, UnusableFile,
    testing::Values(BadFileCase{"Garbage",
                                [](const std::string& p) { WriteBytes(p, std::string(10000, '\x5a')); }},
                    BadFileCase{"TextFile", [](const std::string& p) { WriteBytes(p, "coinsCount=100\n"); }},
                    BadFileCase{"OtherDatabase",
                                [](const std::string& p) {
                                    // A healthy SQLite database, but with a foreign table: being
                                    // readable is not enough to count as a store.
                                    Exec(p, "CREATE TABLE scores(v INTEGER); INSERT INTO scores VALUES(1);");
                                }},
                    BadFileCase{"NewerSchemaVersion",
                                [](const std::string& p) {
                                    MakeStore(p, 3);
                                    // The rows stay intact and only the version number changes,
                                    // yet the store must begin afresh rather than read them.
                                    Exec(p, "PRAGMA user_version=2;");
                                }},
                    // SQLite answers a plain SQLITE_ERROR ("unsupported file format") at
                    // the first read, the code an SQL mistake would get.
                    BadFileCase{"UnknownSchemaFormat",
                                [](const std::string& p) {
                                    MakeStore(p, 3);
                                    std::string bytes = ReadBytes(p);
                                    // The SQLite header keeps the schema format as a big-endian
                                    // 32-bit number at offset 44, so byte 47 is its lowest byte.
                                    // SQLite knows formats 1 to 4 and refuses 5.
                                    bytes[47] = 5;
                                    WriteBytes(p, bytes);
                                }},
                    BadFileCase{"DamagedPage",
                                [](const std::string& p) {
                                    MakeStore(p, 300);
                                    std::string bytes = ReadBytes(p);
                                    // Makes sure that the range overwritten below, bytes 4096 to
                                    // 8191, lies well inside the file. The first byte written is
                                    // 0, since 4096 * 7 is a multiple of 256, and 0 is no valid
                                    // b-tree page type. The header stays intact, so the damage
                                    // shows only when the page itself is read.
                                    ASSERT_GT(bytes.size(), 3u * 4096);
                                    // Page 1 holds the header and schema; scribble over a
                                    // table page behind it.
                                    for (size_t i = 4096; i < 2 * 4096; ++i)
                                        bytes[i] = static_cast<char>(i * 7);
                                    WriteBytes(p, bytes);
                                }}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

// One bad row has the type number 7, the other has type 0 with text where GetInt expects a number.
// Of five rows in the table three are loaded, and a skipped key answers with the caller's default.
TEST(PreferenceStore, ARowThatDoesNotMatchItsTypeCostsOnlyThatKey) {
    TempDir dir;
    std::string path = dir.File("prefs.db");
    MakeStore(path, 3);
    Exec(path,
         "INSERT INTO prefs(key, type, value) VALUES('x', 7, 1);"
         "INSERT INTO prefs(key, type, value) VALUES('coins', 0, 'many');");
    LogCapture log;
    PreferenceStore store(path);
    EXPECT_EQ(store.MovedAsidePath(), "");
    EXPECT_FALSE(store.HasKey("x"));
    EXPECT_EQ(store.GetInt("coins", -1), -1);
    EXPECT_EQ(store.Size(), 3u);  // the well-formed rows are all there
    EXPECT_TRUE(log.Contains("ignoring the stored value of 'coins'"));
    // The new value has to win over the malformed row that was stored under the same key, which
    // the reopened store confirms.
    store.SetInt("coins", 5);
    EXPECT_TRUE(store.Save());
    PreferenceStore reopened(path);
    EXPECT_EQ(reopened.GetInt("coins"), 5);
}

// With the clock standing still all three copies want the same name, so the second and third get
// -2 and -3. Each store closes at the end of its round, before the next round overwrites the file.
TEST(PreferenceStore, RepeatedCorruptionInOneSecondKeepsEveryCopy) {
    TempDir dir;
    std::string path = dir.File("prefs.db");
    FixedWallClock clock(DateTime::FromCivil(2026, 3, 4, 5, 6, 7));
    for (char fill : {'1', '2', '3'}) {
        WriteBytes(path, std::string(5000, fill));
        PreferenceStore store(path);
        EXPECT_TRUE(store.IsPersistent());
    }
    std::string stamp = "prefs.db.corrupt-20260304T050607Z";
    std::vector<std::string> expected = {stamp, stamp + "-2", stamp + "-3"};
    EXPECT_EQ(dir.FilesStartingWith("prefs.db.corrupt-"), expected);
    // The copy numbered -3 holds the bytes of the third round, so the numbers follow the order of
    // the moves.
    EXPECT_EQ(ReadBytes(dir.File(stamp + "-3")), std::string(5000, '3'));
}

// SQLite itself takes a file of zero length for an empty database. The store must do likewise,
// without a warning, and still be able to save.
TEST(PreferenceStore, AnEmptyFileIsANewStoreNotACorruptOne) {
    // What a process killed right after creating the file leaves behind.
    TempDir dir;
    std::string path = dir.File("prefs.db");
    WriteBytes(path, "");
    LogCapture log;
    PreferenceStore store(path);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.MovedAsidePath(), "");
    EXPECT_TRUE(log.Lines().empty());
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Save());
}

TEST(PreferenceStore, ALeftoverLogWithoutItsDatabaseIsKeptAsideNotDiscarded) {
    TempDir dir;
    std::string path = dir.File("prefs.db");
    {
        PreferenceStore store(path);
        store.SetInt("old", 1);
        ASSERT_TRUE(store.Save());
        // The log has to be copied while the store is open, because closing the last connection
        // normally folds it into the database and deletes it.
        std::filesystem::copy_file(path + "-wal", dir.File("saved-wal"));
    }
    std::filesystem::remove(path);
    std::filesystem::rename(dir.File("saved-wal"), path + "-wal");

    LogCapture log;
    // SQLite deletes a log it finds beside an empty database, so the store must move the log away
    // before SQLite gets to it.
    PreferenceStore store(path);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("old"));
    EXPECT_TRUE(log.Contains("journal files of a missing"));
    // The path names the database even though only its log was moved. It must not be empty, or the
    // next check would look for a file called just "-wal".
    ASSERT_NE(store.MovedAsidePath(), "");
    EXPECT_TRUE(std::filesystem::exists(store.MovedAsidePath() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(store.MovedAsidePath()));  // there was no database to move
}

TEST(PreferenceStore, AFolderThatCannotBeWrittenLeavesAWorkingMemoryStore) {
    TempDir dir;
    WriteBytes(dir.File("not-a-folder"), "x");
    // The parent of this path is a regular file, so opening fails for root too, which permission
    // bits would not achieve.
    std::string path = dir.File("not-a-folder/prefs.db");
    LogCapture log;
    PreferenceStore store(path);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(log.Contains("keeping preferences in memory only"));

    store.SetInt("coinsCount", 12);
    store.SetString("userId", "u");
    EXPECT_EQ(store.GetInt("coinsCount"), 12);
    EXPECT_EQ(store.GetString("userId"), "u");
    // Drops the messages from opening, so the next check can only match what Save logs.
    log.Clear();
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains("save to '" + path + "' failed"));
    EXPECT_EQ(store.GetInt("coinsCount"), 12);
}

TEST(PreferenceStore, AFailedSaveKeepsTheChangesForTheNextOne) {
    TempDir dir;
    std::string path = dir.File("prefs.db");
    PreferenceStore store(path);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());

    // Another connection holding the write lock makes the save fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, whereas a plain BEGIN would hold none until
    // its first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("a", 2);
    // Row a is already on disk, so the pending work is a deletion plus the new key b. The retry
    // must carry out both.
    store.DeleteAll();
    store.SetInt("b", 3);
    {
        LogCapture log;
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(log.Contains("failed"));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Nothing is set again before this call, so it can only write what the failed save kept. The
    // other connection must have let go of its lock by now.
    EXPECT_TRUE(store.Save());
    PreferenceStore reopened(path);
    EXPECT_FALSE(reopened.HasKey("a"));
    EXPECT_EQ(reopened.GetInt("b"), 3);
}

TEST(PreferenceStore, AFullDiskAtOpenKeepsTheRowsReadableWithoutSaving) {
    TempDir dir;
    std::string path = dir.File("prefs.db");
    MakeStore(path, 2);
    std::string before = ReadBytes(path);

    LogCapture log;
    {
        // Declared before the store so that it is destroyed after it, once the store has closed
        // its files.
        test::FullDisk full;
        PreferenceStore store(path);
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(store.IsReadOnly());
        // The file is sound and only the disk is full, so it must stay where it is.
        EXPECT_EQ(store.MovedAsidePath(), "");
        EXPECT_EQ(store.GetString("key1"), std::string(100, 'b'));
        store.SetInt("new", 1);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_TRUE(log.Contains("cannot be saved"));
    // Compared inside EXPECT_TRUE, so a mismatch does not print the whole binary file.
    EXPECT_TRUE(ReadBytes(path) == before);
    PreferenceStore reopened(path);
    EXPECT_EQ(reopened.GetString("key1"), std::string(100, 'b'));
    EXPECT_FALSE(reopened.HasKey("new"));
}

TEST(PreferenceStore, AReadOnlyFileIsMovedAsideButItsValuesCarryOver) {
    // Root may write whatever the mode bits say, so the file would not act as read-only and
    // nothing would be moved.
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    TempDir dir;
    std::string path = dir.File("prefs.db");
    MakeStore(path, 2);
    ::chmod(path.c_str(), 0444);

    LogCapture log;
    {
        // Only the file is read-only and its folder can still be written, so the store can rename
        // it and build a new one with the same values.
        PreferenceStore store(path);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_NE(store.MovedAsidePath(), "");
        EXPECT_EQ(store.GetString("key1"), std::string(100, 'b'));
        EXPECT_TRUE(store.Save());
    }
    EXPECT_TRUE(log.Contains("read-only"));
    // Reading key1 from a second store shows that the values reached the new file and were not
    // just held in memory.
    PreferenceStore reopened(path);
    EXPECT_EQ(reopened.GetString("key1"), std::string(100, 'b'));
}

}  // namespace
}  // namespace engine
