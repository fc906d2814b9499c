// Per-item progress on a real store: what is written, what reads back, and what
// a profile the game did not write turns into.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ProfileStore.h"
#include "content/Data.h"
#include "content/Timestamp.h"
#include "engine/prefs/Prefs.h"

namespace content {
namespace {

using engine::DateTime;
using engine::Prefs;

// Fixes the wall clock at one instant, which the tests then expect in place of training times that
// cannot be read. now_ is declared before clock_ because members are initialised in that order and
// clock_ is built from it.
class DataStore : public ProfileStore {
protected:
    const DateTime now_ = DateTime::FromCivil(2025, 3, 14, 9, 26, 53);
    engine::FixedWallClock clock_{now_};
};

// Fills one profile, saves it, checks the raw keys, then loads the file into a second Data. A key
// is a prefix, the item's position in its list and the field, while the id is a stored value of
// its own, so position and id can differ.
TEST_F(DataStore, SaveWritesSlotKeysByListPositionAndLoadsThemBack) {
    const DateTime trainingEnd = now_.AddSeconds(1800);
    {
        Data data;
        data.LoadData(5);
        data.selectedCharacterId = 5;
        data.selectedBoardId = 27;
        data.selectedLocationId = 9;
        Character& snow = data.characters[4];  // id 5
        snow.unlocked = true;
        snow.technique = 6;
        snow.coincentration = 9;
        snow.upgrades = 3;
        snow.duplicates = 2;
        snow.trainingOn = true;
        snow.trainedSkill = 1;
        snow.trainingTime = trainingEnd;
        Board& alpaca = *data.GetBoard(27);
        alpaca.unlocked = true;
        alpaca.height = 10;
        alpaca.trainingOn = true;
        alpaca.trainingTime = trainingEnd;
        Location& nanning = *data.GetLocation(9);
        nanning.unlocked = true;
        nanning.highscore = 12345;
        nanning.flips = 17;
        nanning.highestVert = 7.25f;
        data.GetTrick(11)->unlocked = true;  // owned, left out of the deck
        data.tricks[0].activated = false;
        // The row at index 13 is the template, and MakeNew gives the challenge that is filled in
        // here. The order in activeChallenges decides the slots: row 2 goes to ach0, this one to
        // ach1.
        Challenge c = data.challenges[13].MakeNew();
        c.targetValue = 5;
        c.currentValue = 2;
        c.ruleValue = 8000;
        c.skipped = true;
        data.activeChallenges = {data.challenges[2].MakeNew(), c};
        data.activeChallenges[0].targetValue = 7.3f;
        data.Save();
    }
    // Id 5 sits at index 4 of the characters, so its keys start with ch4. The default of -1 cannot
    // be mistaken for an id, so an absent key would fail here.
    EXPECT_EQ(Prefs::GetInt("ch4id", -1), 5);
    EXPECT_EQ(Prefs::GetInt("ch4technique"), 6);
    EXPECT_EQ(Prefs::GetInt("ch4trainingOn"), 1);
    EXPECT_EQ(Prefs::GetString("ch4trainingTime"), EncodeTimestamp(trainingEnd));
    EXPECT_EQ(Prefs::GetInt("bo12id", -1), 27);
    EXPECT_EQ(Prefs::GetInt("lo5id", -1), 9);
    EXPECT_EQ(Prefs::GetFloat("lo5highestVert"), 7.25f);
    EXPECT_EQ(Prefs::GetInt("tr4id", -1), 11);
    // A cleared flag is written as 0 instead of being left out, and the default of -1 tells the
    // two apart.
    EXPECT_EQ(Prefs::GetInt("tr4activated", -1), 0);
    EXPECT_EQ(Prefs::GetInt("ach1id", -1), 13);
    EXPECT_EQ(Prefs::GetFloat("ach1ruleValue"), 8000.0f);
    // Two active challenges fill slots 0 and 1, and thirty boards fill 0 to 29, so the next slot
    // of each must stay absent.
    EXPECT_FALSE(Prefs::HasKey("ach2id"));
    EXPECT_FALSE(Prefs::HasKey("bo30id"));

    Reopen();
    Data data;
    data.LoadData(5);
    EXPECT_TRUE(data.loaded);
    EXPECT_EQ(data.selectedCharacterId, 5);
    EXPECT_EQ(data.selectedBoardId, 27);
    EXPECT_EQ(data.selectedLocationId, 9);
    const Character& snow = *data.GetCharacter(5);
    EXPECT_TRUE(snow.unlocked);
    EXPECT_EQ(snow.technique, 6);
    EXPECT_EQ(snow.coincentration, 9);
    EXPECT_EQ(snow.upgrades, 3);
    EXPECT_EQ(snow.duplicates, 2);
    EXPECT_TRUE(snow.trainingOn);
    EXPECT_EQ(snow.trainedSkill, 1);
    EXPECT_EQ(snow.trainingTime, trainingEnd);
    EXPECT_TRUE(data.GetBoard(27)->unlocked);
    EXPECT_EQ(data.GetBoard(27)->height, 10);
    EXPECT_EQ(data.GetBoard(27)->trainingTime, trainingEnd);
    EXPECT_FALSE(data.GetBoard(26)->unlocked);
    EXPECT_EQ(data.GetLocation(9)->highscore, 12345);
    EXPECT_EQ(data.GetLocation(9)->flips, 17);
    EXPECT_EQ(data.GetLocation(9)->highestVert, 7.25f);
    EXPECT_TRUE(data.GetTrick(11)->unlocked);
    EXPECT_FALSE(data.GetTrick(11)->activated);
    EXPECT_FALSE(data.GetTrick(0)->activated);
    ASSERT_EQ(data.activeChallenges.size(), 2u);
    EXPECT_EQ(data.activeChallenges[0].id, 2);
    EXPECT_TRUE(data.activeChallenges[0].isFloat);
    EXPECT_EQ(data.activeChallenges[0].targetValue, 7.3f);
    const Challenge& score = data.activeChallenges[1];
    EXPECT_EQ(score.title, data.challenges[13].title);
    EXPECT_EQ(score.targetValue, 5.0f);
    EXPECT_EQ(score.currentValue, 2.0f);
    EXPECT_EQ(score.ruleValue, 8000.0f);
    EXPECT_TRUE(score.skipped);
    EXPECT_FALSE(score.completed);
}

// The four saves called first are refused because LoadData has not run, which keeps the defaults
// of a fresh Data from replacing a stored profile. After loading, SaveBoards writes its own group:
// the last of the thirty boards is there and character slot 0 is not.
TEST_F(DataStore, NothingIsSavedBeforeLoading) {
    Data data;
    data.Save();
    data.SaveCharacters();
    data.SaveBoards();
    data.SaveActiveChallenges();
    EXPECT_EQ(store_->Size(), 0u);
    data.LoadData(0);
    data.SaveBoards();
    EXPECT_TRUE(Prefs::HasKey("bo29id"));
    EXPECT_FALSE(Prefs::HasKey("ch0id"));
}

// A slot's id decides which item gets its values, and the slot number does not. With thirty
// boards, slots 0 to 37 are looked at, the thirty regular ones and eight extra, so 36 counts and
// 38 does not.
TEST_F(DataStore, SlotsMatchItemsByIdSoReorderedAndLongerListsLoad) {
    // As a build with another order and more boards left it.
    Prefs::SetInt("bo0id", 27);
    Prefs::SetInt("bo0unlocked", 1);
    Prefs::SetInt("bo0height", 4);
    Prefs::SetInt("bo12id", 0);
    Prefs::SetInt("bo12upgrades", 6);
    Prefs::SetInt("bo36id", 29);  // slot past the list: still looked at
    Prefs::SetInt("bo36unlocked", 1);
    Prefs::SetInt("bo38id", 24);  // past the eight extra slots
    Prefs::SetInt("bo38unlocked", 1);
    Prefs::SetInt("bo5id", 31);  // a board this build does not have
    Prefs::SetInt("bo5unlocked", 1);
    Prefs::SetInt("bo6id", -1);
    Prefs::SetInt("bo6unlocked", 1);
    Prefs::SetInt("lo0id", 9);
    Prefs::SetInt("lo0highscore", 900);
    Prefs::SetInt("ch0id", 4);
    Prefs::SetInt("ch0unlocked", 1);
    Prefs::SetInt("tr0id", 10);
    Prefs::SetInt("tr0unlocked", 1);

    Data data;
    data.LoadData(0);
    EXPECT_TRUE(data.GetBoard(27)->unlocked);
    EXPECT_EQ(data.GetBoard(27)->height, 4);
    EXPECT_EQ(data.GetBoard(0)->upgrades, 6);
    EXPECT_TRUE(data.GetBoard(29)->unlocked);
    EXPECT_FALSE(data.GetBoard(24)->unlocked);
    // Thirty boards less the three unlocked ones give 27. The count would be lower if slot 38, the
    // unknown id 31 or the id -1 had unlocked another board.
    EXPECT_EQ(data.GetLockedBoardCount(), 27);  // 0 from the rows, 27 and 29
    EXPECT_EQ(data.GetLocation(9)->highscore, 900);
    EXPECT_EQ(data.GetLocation(0)->highscore, 0);
    EXPECT_TRUE(data.GetCharacter(4)->unlocked);
    EXPECT_TRUE(data.GetCharacter(0)->unlocked);  // its slot holds no key of it
    EXPECT_TRUE(data.GetTrick(10)->unlocked);
    // tr0activated was not stored, so trick 10 keeps the false of its row even though it is now
    // owned.
    EXPECT_FALSE(data.GetTrick(10)->activated);
}

// A stored 0 overrules the unlocked default of the first character and the first board, but the
// first location stays open in spite of it.
TEST_F(DataStore, StoredZeroLocksTheFirstSkaterButNotTheFirstLocation) {
    Prefs::SetInt("ch0id", 0);
    Prefs::SetInt("ch0unlocked", 0);
    Prefs::SetInt("lo0id", 0);
    Prefs::SetInt("lo0unlocked", 0);
    Prefs::SetInt("bo0id", 0);
    Prefs::SetInt("bo0unlocked", 0);
    Prefs::SetInt("tr0id", 0);
    Prefs::SetInt("tr0unlocked", 7);  // only 1 is true
    Data data;
    data.LoadData(0);
    EXPECT_FALSE(data.GetCharacter("zorvane.iap.character01")->unlocked);
    EXPECT_TRUE(data.GetLocation("zorvane.iap.location01")->unlocked);
    EXPECT_FALSE(data.GetBoard("zorvane.iap.board01")->unlocked);
    EXPECT_FALSE(data.GetTrick("zorvane.iap.trick01")->unlocked);
    EXPECT_TRUE(data.GetTrick("zorvane.iap.trick01")->activated);  // no key: row value

    // With the first skater locked, no free skater can be drawn for the prize box.
    data.GetCharacter(4)->unlocked = true;
    EXPECT_EQ(data.GetRandomUnlockedCharacter(), "");
}

// Regular slots take precedence over the extra ones beyond the list. The repeat is dropped as a
// whole: slot 3 has no trainingOn key, so a merge field by field would let the 1 from slot 31
// through.
TEST_F(DataStore, AnExtraBoardSlotRepeatingAnIdDoesNotOverwriteTheFirst) {
    // Slot 3 is this build's save of board 13; slot 31 is left from a longer list.
    Prefs::SetInt("bo3id", 13);
    Prefs::SetInt("bo3unlocked", 1);
    Prefs::SetInt("bo3height", 7);
    Prefs::SetInt("bo3duplicates", 2);
    Prefs::SetInt("bo31id", 13);
    Prefs::SetInt("bo31unlocked", 0);
    Prefs::SetInt("bo31height", 4);
    Prefs::SetInt("bo31trainingOn", 1);
    Data data;
    data.LoadData(0);
    const Board& aurora = *data.GetBoard(13);
    EXPECT_TRUE(aurora.unlocked);
    EXPECT_EQ(aurora.height, 7);
    EXPECT_EQ(aurora.duplicates, 2);
    EXPECT_FALSE(aurora.trainingOn);
}

// A key of the wrong type counts as absent, a level out of range goes to the nearest bound, an
// unusable selected id or trained skill goes back to 0, and an unreadable time becomes the current
// one. Training stays on in that last case, with its end set to now.
TEST_F(DataStore, ValuesTheGameDidNotWriteAreMended) {
    Prefs::SetString("selectedCharacterId", "3");  // wrong type: absent
    Prefs::SetInt("selectedBoardId", 30);          // no such board
    Prefs::SetInt("selectedLocationId", -2);
    Prefs::SetInt("ch1id", 1);
    Prefs::SetString("ch1unlocked", "1");  // wrong type: the row value stays
    // Levels are held to 0 to 10, so 99 loads as 10 and the -4 below as 0.
    Prefs::SetInt("ch1technique", 99);
    Prefs::SetInt("ch1coincentration", -4);
    Prefs::SetFloat("ch1upgrades", 3.0f);
    Prefs::SetInt("ch1duplicates", -3);
    Prefs::SetInt("ch1trainingOn", 1);
    Prefs::SetInt("ch1trainedSkill", 7);
    Prefs::SetString("ch1trainingTime", "tomorrow");
    Prefs::SetFloat("ch2id", 2.0f);  // an id of the wrong type: the slot is skipped
    Prefs::SetInt("ch2unlocked", 1);
    // The id is a string, so the whole slot is skipped and the 0 in bo0unlocked does not reach
    // board 0, which stays unlocked by its row.
    Prefs::SetString("bo0id", "0");
    Prefs::SetInt("bo0unlocked", 0);
    Prefs::SetInt("bo1id", 1);
    Prefs::SetString("bo1trainingTime", "0");
    Prefs::SetInt("bo1trainingOn", 1);
    Prefs::SetInt("lo1id", 5);
    Prefs::SetInt("lo1highestVert", 12);  // int where a float belongs
    Prefs::SetString("lo1highscore", "lots");
    Prefs::SetInt("tr1id", 1);
    Prefs::SetFloat("tr1unlocked", 1.0f);
    Prefs::SetInt("lo2id", 2);
    // Infinity is a float, so its type is accepted; the value itself is refused and loads as 0.
    Prefs::SetFloat("lo2highestVert", std::numeric_limits<float>::infinity());

    Data data;
    data.LoadData(0);
    EXPECT_EQ(data.selectedCharacterId, 0);
    EXPECT_EQ(data.selectedBoardId, 0);
    EXPECT_EQ(data.selectedLocationId, 0);
    const Character& will = *data.GetCharacter(1);
    EXPECT_FALSE(will.unlocked);
    EXPECT_EQ(will.technique, 10);
    EXPECT_EQ(will.coincentration, 0);
    EXPECT_EQ(will.upgrades, 0);
    EXPECT_EQ(will.duplicates, 0);
    EXPECT_TRUE(will.trainingOn);
    EXPECT_EQ(will.trainedSkill, 0);
    EXPECT_EQ(will.trainingTime, now_);
    EXPECT_FALSE(data.GetCharacter(2)->unlocked);
    EXPECT_TRUE(data.GetBoard(0)->unlocked);
    EXPECT_EQ(data.GetBoard(1)->trainingTime, now_);
    EXPECT_EQ(data.GetLocation(5)->highestVert, 0.0f);
    EXPECT_EQ(data.GetLocation(5)->highscore, 0);
    EXPECT_FALSE(data.GetTrick(1)->unlocked);
    EXPECT_EQ(data.GetLocation(2)->highestVert, 0.0f);

    // What is saved afterwards is the mended profile, in the game's own types.
    data.Save();
    Reopen();
    EXPECT_EQ(Prefs::GetInt("selectedBoardId", -1), 0);
    EXPECT_EQ(Prefs::GetInt("ch1technique"), 10);
    // The fallback differs from now_, so equality proves that a readable time has replaced the
    // stored word.
    EXPECT_EQ(ReadTimestamp("ch1trainingTime", DateTime{}), now_);
    EXPECT_EQ(Prefs::GetInt("bo0id", -1), 0);
    EXPECT_EQ(Prefs::GetFloat("lo1highestVert", -1.0f), 0.0f);
}

// Active challenges are judged while loading, so the handler has to be set before LoadData, or the
// call for challenge 4 would be missed.
TEST_F(DataStore, ActiveChallengesLoadFromTheFourthGameAndAreJudged) {
    auto store = [](int slot, int id, float target, float current, bool completed) {
        std::string p = "ach" + std::to_string(slot);
        Prefs::SetInt(p + "id", id);
        Prefs::SetFloat(p + "targetValue", target);
        Prefs::SetFloat(p + "currentValue", current);
        Prefs::SetInt(p + "completed", completed ? 1 : 0);
    };
    store(0, 4, 45, 50, false);  // reached while the game was not judging
    store(1, 0, 60, 70, true);
    store(2, 7, 80, 10, false);

    Data early;
    early.LoadData(3);
    EXPECT_TRUE(early.activeChallenges.empty());

    Data data;
    std::vector<std::pair<int, int>> completedCalls;
    data.onChallengeCompleted = [&](const Challenge& c, int count) {
        completedCalls.emplace_back(c.id, count);
    };
    data.LoadData(4);
    ASSERT_EQ(data.activeChallenges.size(), 3u);
    EXPECT_EQ(data.activeChallenges[0].id, 4);
    // The helper above stores no title, so this text comes from the row that id 4 selects.
    EXPECT_EQ(data.activeChallenges[0].title, "跳跃日");
    EXPECT_TRUE(data.activeChallenges[0].completed);
    EXPECT_TRUE(data.activeChallenges[1].completed);
    EXPECT_FALSE(data.activeChallenges[2].completed);
    // 50 has passed the target of 45, so challenge 4 completes on loading, while challenge 0 was
    // stored as completed and gives no second call. The count of 2 covers both.
    EXPECT_EQ(completedCalls, (std::vector<std::pair<int, int>>{{4, 2}}));
}

// No row has id 15, and id 3 appears twice, where the lower slot wins: the target stays 18 and
// does not become 1. The NaN progress loads as 0; kept as it was, it would make each ordered
// comparison with a target false.
TEST_F(DataStore, ChallengeSlotsWithUnknownRepeatedOrBadIdsAreSkipped) {
    Prefs::SetInt("ach0id", 15);
    Prefs::SetInt("ach1id", 3);
    Prefs::SetFloat("ach1targetValue", 18);
    Prefs::SetInt("ach2id", 3);
    Prefs::SetFloat("ach2targetValue", 1);
    Prefs::SetFloat("ach1currentValue", std::nanf(""));
    Data data;
    data.LoadData(9);
    ASSERT_EQ(data.activeChallenges.size(), 1u);
    EXPECT_EQ(data.activeChallenges[0].id, 3);
    EXPECT_EQ(data.activeChallenges[0].targetValue, 18.0f);
    EXPECT_EQ(data.activeChallenges[0].currentValue, 0.0f);

    Prefs::SetString("ach0id", "1");
    Prefs::SetInt("ach1id", -1);
    Prefs::DeleteKey("ach2id");
    // Loading replaces the list, so the challenge from the first load is gone once the three slots
    // hold a string, -1 and nothing.
    data.LoadActiveChallenges(9);
    EXPECT_TRUE(data.activeChallenges.empty());
}

// A second Data reads the reopened file, so what UnlockAll set in memory must have passed through
// the saved keys to show up here.
TEST_F(DataStore, UnlockAllThenSaveOwnsEverythingAfterReload) {
    Data data;
    data.LoadData(0);
    data.UnlockAll();
    data.Save();
    Reopen();
    Data again;
    again.LoadData(0);
    EXPECT_EQ(again.GetLockedCharacterCount(), 0);
    EXPECT_EQ(again.GetLockedBoardCount(), 0);
    EXPECT_EQ(again.GetLockedLocationCount(), 0);
    EXPECT_EQ(again.GetActiveTrickCount(), 8);
    EXPECT_EQ(again.GetRandomLockedTrick(), "");
}

}  // namespace
}  // namespace content
