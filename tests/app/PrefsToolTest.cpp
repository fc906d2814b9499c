/*
 * Runs the preference tool on stores inside a temporary folder and checks its status, its messages
 * and what it leaves on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>

#include "app/PrefsTool.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/TempDir.h"

namespace {
struct Result {
    int status;
    std::string out, err;
};
Result Tool(const std::string& store, std::vector<std::string> words) {
    std::ostringstream out, err;
    int status = app::RunPrefsTool(store, words, out, err);
    return {status, out.str(), err.str()};
}
}  // namespace

TEST(PrefsTool, ReadingAMissingStoreReportsItAndCreatesNothing) {
    engine::test::TempDir dir;
    const std::string inMissingFolder = dir.File("nowhere/prefs.db");
    const std::string inEmptyFolder = dir.File("prefs.db");
    // A missing folder and a missing file get different messages, so each command is tried on
    // both. Deleting counts as reading here: it must not make a store just to remove a key from
    // it.
    for (const auto& words :
         {std::vector<std::string>{"dump"}, {"get", "coinsCount"}, {"delete", "coinsCount"}}) {
        Result r = Tool(inMissingFolder, words);
        EXPECT_EQ(r.status, 1) << words[0];
        EXPECT_EQ(r.err, "no such folder: " + dir.File("nowhere") + "\n");
        r = Tool(inEmptyFolder, words);
        EXPECT_EQ(r.status, 1) << words[0];
        EXPECT_EQ(r.err, "no preference store at " + inEmptyFolder + "\n");
    }
    EXPECT_TRUE(dir.FilesStartingWith("").empty());
}

TEST(PrefsTool, SetMakesTheFolderAndStoreAndTakesInfiniteFloats) {
    engine::test::TempDir dir;
    const std::string path = dir.File("new/prefs.db");
    EXPECT_EQ(Tool(path, {"set", "speed", "float", "-inf"}).status, 0);
    // Opened directly, so the stored value is checked apart from the way the tool prints it.
    engine::PreferenceStore store(path);
    EXPECT_EQ(store.GetFloat("speed"), -std::numeric_limits<float>::infinity());
    Result r = Tool(path, {"dump"});
    EXPECT_EQ(r.status, 0) << r.err;
}
