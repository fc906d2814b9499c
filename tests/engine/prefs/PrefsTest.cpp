/*
 * Tests the static Prefs calls, which all act on one current store: the one opened from a path,
 * one the caller supplies, or values in memory when nothing is open. That state outlives a single
 * test, so the tests close the store or delete their keys when done.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/TempDir.h"

namespace engine {
namespace {

TEST(Prefs, StaticCallsWorkOnTheOpenedStoreAndCloseSaves) {
    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("coinsCount", 250);
    Prefs::SetFloat("gameSpeed", 1.25f);
    Prefs::SetString("userCountry", "--");
    EXPECT_EQ(Prefs::GetInt("coinsCount"), 250);
    EXPECT_EQ(Prefs::GetFloat("gameSpeed"), 1.25f);
    EXPECT_EQ(Prefs::GetString("userCountry"), "--");
    EXPECT_EQ(Prefs::GetInt("userCountry", -1), -1);
    Prefs::DeleteKey("gameSpeed");
    EXPECT_FALSE(Prefs::HasKey("gameSpeed"));
    Prefs::Close();  // quit without an explicit Save

    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("coinsCount"), 250);
    Prefs::SetInt("coinsCount", 300);
    ASSERT_TRUE(Prefs::Open(path));  // reopening the same file keeps the pending change
    EXPECT_EQ(Prefs::GetInt("coinsCount"), 300);
    // "coinsCount" and "userCountry" remain; "gameSpeed" was deleted before the first Close.
    ASSERT_EQ(Prefs::Entries().size(), 2u);
    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::Save());
    Prefs::Close();

    PreferenceStore reopened(path);
    EXPECT_EQ(reopened.Size(), 0u);
}

TEST(Prefs, SetCurrentSwitchesStoresAndNullGoesBackToTheOpenedOne) {
    test::TempDir dir;
    ASSERT_TRUE(Prefs::Open(dir.File("opened.db")));
    Prefs::SetInt("which", 1);
    {
        PreferenceStore own(dir.File("own.db"));
        Prefs::SetCurrent(&own);
        EXPECT_FALSE(Prefs::HasKey("which"));
        Prefs::SetInt("which", 2);
        EXPECT_EQ(own.GetInt("which"), 2);
        // Prefs was handed a raw pointer to a local, so it is switched back before the scope
        // destroys that store.
        Prefs::SetCurrent(nullptr);
    }
    EXPECT_EQ(Prefs::GetInt("which"), 1);
    Prefs::Close();
}

TEST(Prefs, WithNoStoreOpenValuesLiveInMemoryAndSaveFails) {
    // Drops any store still open, so that "early" goes to memory and Save has no file to write.
    Prefs::Close();
    Prefs::SetInt("early", 3);
    EXPECT_EQ(Prefs::GetInt("early"), 3);
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(log.Contains("save failed"));
    Prefs::DeleteAll();
}

}  // namespace
}  // namespace engine
