/*
 * Checks the session log on real files in a temporary folder. Opening a log moves the files of
 * earlier sessions up one number and starts an empty skate.log; writing does the same once the
 * size limit would be passed. The tests then read the folder back to see which files are left and
 * what they hold.
 */
#include "engine/core/LogFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/TempDir.h"

using engine::LogFile;
using engine::LogFileOptions;
using engine::test::ReadBytes;
using engine::test::TempDir;

TEST(LogFile, EachSessionStartsAFileAndOnlyTheLastFewAreKept) {
    TempDir dir;
    const std::string folder = dir.File("logs");  // made on first open
    // The log object lives for one round, so it is closed before the next session opens the same
    // folder. Five sessions with two old files kept leave 5, 4 and 3.
    for (int session = 1; session <= 5; ++session) {
        LogFile log;
        ASSERT_TRUE(log.Open(folder, LogFileOptions{1 << 16, 2}));
        log.Write("session " + std::to_string(session));
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"skate.1.log", "skate.2.log", "skate.log"}));
    EXPECT_EQ(ReadBytes(folder + "/skate.log"), "session 5\n");
    EXPECT_EQ(ReadBytes(folder + "/skate.1.log"), "session 4\n");
    EXPECT_EQ(ReadBytes(folder + "/skate.2.log"), "session 3\n");
}

TEST(LogFile, ALongSessionStaysWithinTheBound) {
    TempDir dir;
    LogFile log;
    ASSERT_TRUE(log.Open(dir.File("logs"), LogFileOptions{100, 1}));
    for (int i = 0; i < 50; ++i) log.Write("line " + std::to_string(i) + " of a long session");
    // At a limit of 100 bytes the line becomes 99 characters and a newline. That fills its file,
    // so the last line starts a new one and this becomes skate.1.log.
    log.Write(std::string(500, 'x'));  // one line longer than a file: cut, not dropped
    log.Write("the last line");
    const std::string current = ReadBytes(dir.File("logs/skate.log"));
    const std::string previous = ReadBytes(dir.File("logs/skate.1.log"));
    EXPECT_EQ(current, "the last line\n");
    EXPECT_EQ(previous, std::string(99, 'x') + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("logs/skate.2.log")));

    // A folder that cannot be made is refused and writes are harmless.
    TempDir other;
    // A plain file stands where the parent folder would have to be, so the folder cannot be
    // created.
    engine::test::WriteBytes(other.File("plain"), "a file");
    LogFile refused;
    EXPECT_FALSE(refused.Open(other.File("plain/logs")));
    refused.Write("nowhere");
    EXPECT_FALSE(refused.isOpen());
}
