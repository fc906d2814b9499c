/*
 * Writes one line through the game log in three setups and checks where it lands: the log file,
 * the terminal, or the terminal as a fallback when no file can be made. A temporary stream plays
 * the terminal. An outer capture shows that the log holds the sink only for its own scope.
 */
#include "app/GameLog.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/prefs/TempDir.h"

namespace {
// Everything written to a temporary stream so far.
std::string Contents(std::FILE* f) {
    std::fflush(f);
    std::string out;
    std::rewind(f);
    // Kept as an int so that the end of the stream stays distinct from a byte of 0xFF.
    for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
    return out;
}
}  // namespace

TEST(GameLog, TheLogGoesToTheDataFolderAndToTheTerminalOnlyWhenAsked) {
    struct Case {
        bool terminal;
        bool folderWritable;
        bool onTerminal;
    } cases[] = {{false, true, false}, {true, true, true}, {false, false, true}};
    for (const Case& c : cases) {
        engine::test::TempDir dir;
        // A path below a plain file cannot be created, so this brings on the failed write without
        // touching permissions.
        engine::test::WriteBytes(dir.File("plain"), "a file, not a folder");
        const std::string data = c.folderWritable ? dir.Path().string() : dir.File("plain");
        std::FILE* terminal = std::tmpfile();
        ASSERT_NE(terminal, nullptr);
        {
            engine::LogCapture outer;
            {
                app::GameLog log(data, c.terminal, terminal);
                engine::Log::Write("ChangeState MainMenu");
                EXPECT_EQ(log.path().empty(), !c.folderWritable);
            }
            engine::Log::Write("after");  // the previous sink is back
            EXPECT_EQ(outer.Lines(), std::vector<std::string>{"after"});
        }
        const std::string shown = Contents(terminal);
        EXPECT_EQ(shown.find("ChangeState MainMenu") != std::string::npos, c.onTerminal) << shown;
        if (c.folderWritable)
            EXPECT_EQ(engine::test::ReadBytes(dir.File("logs/skate.log")), "ChangeState MainMenu\n");
        else
            EXPECT_NE(shown.find("cannot write a log file"), std::string::npos);
        std::fclose(terminal);
    }
}
