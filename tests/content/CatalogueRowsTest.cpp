// Every catalogue row against the published tables, position by position: the
// list order is what the slot keys are numbered by, and it is not the id order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/Data.h"

namespace content {
namespace {

// What one skater row must hold. The fields follow the order of the literals below, so a field
// moved here moves every value after it.
struct CharacterRow {
    int id;
    const char* name;
    const char* prefab;
    const char* iap;
    bool unlocked;
    int technique, coincentration;
    bool female;
};

// Position and id part ways from the fifth row on, because id 4 comes last. Product numbers run
// one ahead of the id up to id 2 and two ahead from id 3, as no skater has character04; the test
// of unknown ids relies on that gap.
const std::vector<CharacterRow> kCharacters = {
    {0, "艾斯", "CharAce", "zorvane.iap.character01", true, 0, 0, false},
    {1, "威尔", "CharM02", "zorvane.iap.character02", false, 2, 3, false},
    {2, "萨那", "CF_05", "zorvane.iap.character03", false, 3, 2, true},
    {3, "杰西卡", "Char_F00", "zorvane.iap.character05", false, 4, 2, true},
    {5, "雪", "CF02", "zorvane.iap.character07", false, 5, 3, true},
    {6, "杰克", "CM04", "zorvane.iap.character08", false, 3, 4, false},
    {7, "韩", "CM05", "zorvane.iap.character09", false, 4, 4, false},
    {4, "马克", "Char_M03_HatFix", "zorvane.iap.character06", false, 7, 7, false},
};

struct LocationRow {
    int id;
    const char* name;
    const char* prefab;
    const char* iap;
    bool unlocked;
};

// Four rows alone have an id equal to their position: 0, 2, 3 and 6. The product number is the id
// plus one in each row, so it follows the id and not the place in the list.
const std::vector<LocationRow> kLocations = {
    {0, "迈阿密", "MiamiHolder", "zorvane.iap.location01", true},
    {5, "纽约", "NewYorkHolder", "zorvane.iap.location06", false},
    {2, "科帕卡巴纳", "RioDeJaneiroHolder", "zorvane.iap.location03", false},
    {3, "里斯本", "LisbonHolder", "zorvane.iap.location04", false},
    {1, "贝加尔湖", "LakeBaikalHolder", "zorvane.iap.location02", false},
    {9, "南宁", "NanningHolder", "zorvane.iap.location10", false},
    {6, "富士山", "JapanHolder", "zorvane.iap.location07", false},
    {8, "悉尼", "SydneyHolder", "zorvane.iap.location09", false},
    {7, "威尼斯海滩", "VeniceBeachHolder", "zorvane.iap.location08", false},
    {4, "科罗拉多大峡谷", "GCanyonHolder", "zorvane.iap.location05", false},
};

using T = Board::Type;
using S = Board::Spin;

struct BoardRow {
    int id;
    const char* name;
    const char* prefab;
    const char* iap;
    bool unlocked;
    T type;
    int height, acceleration;
    S spin;
    // loc is a location id, not a position in the location list, and -1 stands for no location.
    // plusH and plusA are the height and acceleration boosts that go with it.
    int loc, plusH, plusA;
    float basePitch;
};

// The list is grouped by type, from Standard to Legend. Inside a group, leaving out the starting
// board, the spin never goes down, which is why ids 27, 29 and 26 sit among lower ones. A board
// put in the middle shifts the position of those after it.
const std::vector<BoardRow> kBoards = {
    {0, "标准板", "Board01", "zorvane.iap.board01", true, T::Standard, 0, 1, S::Normal, -1, 0, 0, 1.02f},
    {1, "燕尾服", "Board02", "zorvane.iap.board02", false, T::Standard, 1, 1, S::VeryLow, 0, 1, 0, 0.95f},
    {2, "标签", "Board03", "zorvane.iap.board03", false, T::Standard, 2, 1, S::VeryLow, 0, 0, 1, 1.07f},
    {3, "和平", "Board04", "zorvane.iap.board04", false, T::Standard, 1, 2, S::VeryLow, 1, 1, 0, 1.01f},
    {4, "斑马", "Board05", "zorvane.iap.board05", false, T::Standard, 1, 0, S::Low, 1, 0, 1, 0.93f},
    {5, "翡翠", "Board06", "zorvane.iap.board06", false, T::Standard, 3, 0, S::Low, 2, 1, 0, 1.04f},
    {6, "汉堡", "Board07", "zorvane.iap.board07", false, T::Standard, 2, 1, S::Low, 2, 0, 1, 0.99f},
    {7, "神秘", "Board08", "zorvane.iap.board08", false, T::Standard, 3, 0, S::Low, 3, 1, 0, 1.06f},
    {8, "彩虹", "Board09", "zorvane.iap.board09", false, T::Standard, 2, 0, S::Low, 3, 0, 1, 0.90f},
    {9, "日落", "Board10", "zorvane.iap.board10", false, T::Standard, 0, 2, S::Normal, 4, 1, 0, 0.94f},
    {10, "原子", "Board11", "zorvane.iap.board11", false, T::Standard, 1, 2, S::Normal, 4, 0, 1, 1.07f},
    {11, "鲁道夫", "Board12", "zorvane.iap.board12", false, T::Standard, 2, 0, S::Normal, 5, 1, 0, 1.00f},
    {27, "羊驼", "Board28", "zorvane.iap.board28", false, T::Standard, 2, 2, S::High, 1, 0, 1, 1.00f},
    {12, "新", "Board13", "zorvane.iap.board13", false, T::Standard, 2, 1, S::High, 5, 0, 1, 0.91f},
    {13, "极光", "Board14", "zorvane.iap.board14", false, T::Pro, 4, 3, S::VeryLow, 6, 1, 1, 1.06f},
    {14, "狼王", "Board15", "zorvane.iap.board15", false, T::Pro, 2, 5, S::Low, 5, 0, 2, 0.92f},
    {29, "公主", "Board30", "zorvane.iap.board30", false, T::Pro, 3, 4, S::Low, 2, 1, 1, 1.05f},
    {15, "宇宙", "Board16", "zorvane.iap.board16", false, T::Pro, 3, 3, S::Normal, 1, 2, 0, 1.01f},
    {16, "拳皇", "Board17", "zorvane.iap.board17", false, T::Pro, 3, 2, S::Normal, 4, 1, 1, 0.97f},
    {17, "像素", "Board18", "zorvane.iap.board18", false, T::Pro, 4, 2, S::High, 3, 1, 1, 1.04f},
    {26, "骷髅", "Board27", "zorvane.iap.board27", false, T::Pro, 3, 4, S::High, 2, 1, 1, 0.97f},
    {18, "岩浆", "Board19", "zorvane.iap.board19", false, T::Pro, 5, 2, S::VeryHigh, 7, 0, 0, 0.95f},
    {19, "外星人", "Board20", "zorvane.iap.board20", false, T::Champion, 5, 4, S::High, 0, 1, 2, 1.08f},
    {20, "中子", "Board21", "zorvane.iap.board21", false, T::Champion, 6, 5, S::High, 2, 3, 0, 0.92f},
    {21, "钻石", "Board22", "zorvane.iap.board22", false, T::Champion, 7, 3, S::VeryHigh, 4, 2, 1, 1.08f},
    {22, "颅骨", "Board23", "zorvane.iap.board23", false, T::Champion, 4, 6, S::VeryHigh, 7, 0, 3, 0.91f},
    {23, "武士", "Board24", "zorvane.iap.board24", false, T::Legend, 7, 8, S::VeryHigh, 3, 2, 2, 1.04f},
    {24, "热狗", "Board25", "zorvane.iap.board25", false, T::Legend, 10, 5, S::VeryHigh, 5, 1, 3, 0.93f},
    {25, "德瑞尔", "Board26", "zorvane.iap.board26", false, T::Legend, 9, 7, S::VeryHigh, 2, 1, 3, 1.01f},
    {28, "纸杯猫", "Board29", "zorvane.iap.board29", false, T::Legend, 8, 9, S::VeryHigh, 4, 2, 1, 0.95f},
};

struct TrickRow {
    int id;
    const char* name;
    const char* iap;
    // One flag covers two fields of a trick: in a fresh catalogue the unlocked trick is also the
    // activated one.
    bool unlocked;
    int difficulty, points;
    const char* icon;
};

// Ids 6 to 9 are not used, and id 11 sits fifth, between 3 and 4. Points go with difficulty: 100
// for 0, then 50 more for each step, so 200 for 2.
const std::vector<TrickRow> kTricks = {
    {0, "正向空翻", "zorvane.iap.trick01", true, 0, 100, "FrontsideAir"},
    {1, "方法空翻", "zorvane.iap.trick02", false, 0, 100, "MethodAir"},
    {2, "尾抓", "zorvane.iap.trick03", false, 0, 100, "TailGrab"},
    {3, "前鼻抓", "zorvane.iap.trick04", false, 1, 150, "NoseGrabFront"},
    {11, "后鼻抓", "zorvane.iap.trick12", false, 1, 150, "NoseGrabBack"},
    {4, "火箭空翻", "zorvane.iap.trick05", false, 1, 150, "RocketAir"},
    {5, "基督空翻", "zorvane.iap.trick06", false, 2, 200, "ChristAir"},
    {10, "糖果翻转", "zorvane.iap.trick11", false, 2, 200, "CandyFlip"},
};

// These rows carry no id because the position is the id, from 0 to 14. The descriptions leave out
// the amounts, which belong to a drawn challenge and not to its definition.
const std::vector<std::pair<const char*, const char*>> kChallenges = {
    {"斯克罗吉·麦克拉德", "Catch coins in total"},
    {"就让大雨落下", "Catch coins in one run"},
    {"人形火箭", "Jump at least meters high"},
    {"突飞猛进", "Jump times in one run"},
    {"跳跃日", "Jump times in total"},
    {"皮纳塔大师", "Catch Pinata times in total"},
    {"龙卷风时间", "Spin times in one jump"},
    {"龙卷风一生", "Spin times in total"},
    {"燃烧橡胶", "Trigger Rubber Trail times"},
    {"禁止吸入", "Trigger Smoke Trail times"},
    {"闪烁 & 发光", "Trigger Sparkle Trail times"},
    {"点火器", "Trigger Fire Trail times"},
    {"蓝色烟斗", "Trigger Blue Fire Trail times"},
    {"分数加洛尔", "Complete game runs with more than Points"},
    {"我是生还者", "Do not crash for seconds"},
};

TEST(CatalogueRows, SkatersInListOrder) {
    // Has to stand before the Data. Its skaters take their training time from the clock, and with
    // a running clock the comparison with the present time in the loop would fail.
    engine::FixedWallClock clock(engine::DateTime::FromCivil(2024, 5, 1, 12));
    Data data;
    // An assertion that ends the test, since the loop indexes both lists by the same number and
    // would run past the end of a shorter one.
    ASSERT_EQ(data.characters.size(), kCharacters.size());
    for (size_t i = 0; i < kCharacters.size(); ++i) {
        // Adds the row number to each failure message below; the values alone often do not tell
        // which row was read.
        SCOPED_TRACE(i);
        const auto& want = kCharacters[i];
        const Character& c = data.characters[i];
        EXPECT_EQ(c.id, want.id);
        EXPECT_EQ(c.name, want.name);
        EXPECT_EQ(c.prefab_name, want.prefab);
        EXPECT_EQ(c.iap_id, want.iap);
        EXPECT_EQ(c.unlocked, want.unlocked);
        EXPECT_EQ(c.technique, want.technique);
        EXPECT_EQ(c.coincentration, want.coincentration);
        EXPECT_EQ(c.female, want.female);
        // From here on the expected values are the same for each skater, so they stand here and
        // not in the table.
        EXPECT_EQ(c.exclusive_trick_id, 0);
        EXPECT_FLOAT_EQ(c.rarity, 0.1f);
        EXPECT_EQ(c.menuOffset, 0.0f);
        EXPECT_EQ(c.price, "宝石 5");
        EXPECT_FALSE(c.trainingOn);
        EXPECT_EQ(c.trainedSkill, 0);
        EXPECT_EQ(c.trainingTime, engine::WallClock::UtcNow());
        EXPECT_EQ(c.duplicates, 0);
        EXPECT_EQ(c.upgrades, 0);
    }
}

TEST(CatalogueRows, LocationsInListOrder) {
    Data data;
    ASSERT_EQ(data.locations.size(), kLocations.size());
    for (size_t i = 0; i < kLocations.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& want = kLocations[i];
        const Location& l = data.locations[i];
        EXPECT_EQ(l.id, want.id);
        EXPECT_EQ(l.name, want.name);
        EXPECT_EQ(l.prefab_name, want.prefab);
        EXPECT_EQ(l.iap_id, want.iap);
        EXPECT_EQ(l.unlocked, want.unlocked);
        EXPECT_FLOAT_EQ(l.rarity, 0.1f);
        EXPECT_EQ(l.price, "宝石 7");
        // The player's records at a location start at nothing; they are kept in the same object as
        // the catalogue values.
        EXPECT_EQ(l.highscore, 0);
        EXPECT_EQ(l.flips, 0);
        EXPECT_EQ(l.highestVert, 0.0f);
    }
}

TEST(CatalogueRows, BoardsInListOrder) {
    Data data;
    ASSERT_EQ(data.boards.size(), kBoards.size());
    for (size_t i = 0; i < kBoards.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& want = kBoards[i];
        const Board& b = data.boards[i];
        EXPECT_EQ(b.id, want.id);
        EXPECT_EQ(b.name, want.name);
        EXPECT_EQ(b.prefab_name, want.prefab);
        EXPECT_EQ(b.iap_id, want.iap);
        EXPECT_EQ(b.unlocked, want.unlocked);
        EXPECT_EQ(b.type, want.type);
        EXPECT_EQ(b.height, want.height);
        EXPECT_EQ(b.acceleration, want.acceleration);
        EXPECT_EQ(b.spin, want.spin);
        // Compared as an id. Board 13 holds 6, which is the location at position 6 only by chance,
        // while board 11 holds 5, which is found at position 1.
        EXPECT_EQ(b.exclusive_location_id, want.loc);
        EXPECT_EQ(b.location_height_boost, want.plusH);
        EXPECT_EQ(b.location_acceleration_boost, want.plusA);
        EXPECT_FLOAT_EQ(b.basePitch, want.basePitch);
        EXPECT_FLOAT_EQ(b.rarity, 0.1f);
        EXPECT_EQ(b.price, "宝石 4");
        EXPECT_FALSE(b.trainingOn);
        EXPECT_EQ(b.duplicates, 0);
        EXPECT_EQ(b.upgrades, 0);
    }
    // Counted by the class itself. 14, 8, 4 and 4 add up to the 30 rows, so each board falls under
    // one of the four types.
    EXPECT_EQ(data.GetBoardTypeCount(T::Standard), 14);
    EXPECT_EQ(data.GetBoardTypeCount(T::Pro), 8);
    EXPECT_EQ(data.GetBoardTypeCount(T::Champion), 4);
    EXPECT_EQ(data.GetBoardTypeCount(T::Legend), 4);
}

TEST(CatalogueRows, TricksInListOrder) {
    Data data;
    ASSERT_EQ(data.tricks.size(), kTricks.size());
    for (size_t i = 0; i < kTricks.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& want = kTricks[i];
        const Trick& t = data.tricks[i];
        EXPECT_EQ(t.id, want.id);
        EXPECT_EQ(t.name, want.name);
        EXPECT_EQ(t.iap_id, want.iap);
        EXPECT_EQ(t.unlocked, want.unlocked);
        // Checked against the same flag as the line above: the trick owned at the start is in the
        // deck, the locked ones are not.
        EXPECT_EQ(t.activated, want.unlocked);
        EXPECT_EQ(t.difficulty, want.difficulty);
        EXPECT_EQ(t.points, want.points);
        EXPECT_EQ(t.icon_name, want.icon);
        EXPECT_EQ(t.type, 0);
        EXPECT_EQ(t.character_id, 0);
        EXPECT_FLOAT_EQ(t.rarity, 0.1f);
        // The animation goes by id and not by position, so the trick at position 4 has animation
        // 11.
        EXPECT_EQ(t.animation_id, t.id);
    }
}

TEST(CatalogueRows, ChallengeDefinitionsByPosition) {
    Data data;
    ASSERT_EQ(data.challenges.size(), kChallenges.size());
    for (size_t i = 0; i < kChallenges.size(); ++i) {
        SCOPED_TRACE(i);
        const Challenge& c = data.challenges[i];
        // Unlike the other lists, this one is in id order without gaps, and tests elsewhere index
        // it straight by id.
        EXPECT_EQ(c.id, static_cast<int>(i));
        EXPECT_EQ(c.title, kChallenges[i].first);
        EXPECT_EQ(c.description, kChallenges[i].second);
        // Position 2, the jump height, is the one challenge measured in fractions; the others
        // count whole things.
        EXPECT_EQ(c.isFloat, i == 2);
        EXPECT_FALSE(c.isRuleFloat);
        EXPECT_FALSE(c.completed || c.rewardClaimed || c.skipped);
        // A definition has no target of its own. The target is set on the copy that becomes
        // active.
        EXPECT_EQ(c.targetValue, 0.0f);
    }
    // A Data that has just been built holds definitions only: nothing is active, no shop price is
    // known and no profile has been loaded.
    EXPECT_TRUE(data.activeChallenges.empty());
    EXPECT_TRUE(data.localisedPrices.empty());
    EXPECT_FALSE(data.loaded);
}

TEST(CatalogueRows, NamesAreUtf8Bytes) {
    Data data;
    // Spelled as bytes so a source file saved in another encoding cannot pass.
    EXPECT_EQ(data.characters[0].name, "\xe8\x89\xbe\xe6\x96\xaf");
    // The space and the digit are escaped as well. A hex escape takes in as many hex digits as
    // follow it, so a plain 5 after the space would become part of the escape before it.
    EXPECT_EQ(data.characters[0].price, "\xe5\xae\x9d\xe7\x9f\xb3\x20\x35");
    EXPECT_EQ(data.challenges[10].title, "\xe9\x97\xaa\xe7\x83\x81\x20\x26\x20\xe5\x8f\x91\xe5\x85\x89");
}

TEST(CatalogueRows, IdsAndProductIdsAreUniquePerKind) {
    Data data;
    // A generic lambda, as the four lists hold different types that share only the names id and
    // iap_id. The sets are made anew on each call, because the same id may occur in several kinds:
    // 0 is in all four.
    auto check = [](const auto& list) {
        std::set<int> ids;
        std::set<std::string> iaps;
        for (const auto& item : list) {
            // insert reports false in second when the value was there already, so the first repeat
            // fails and prints itself.
            EXPECT_TRUE(ids.insert(item.id).second) << item.id;
            EXPECT_TRUE(iaps.insert(item.iap_id).second) << item.iap_id;
        }
    };
    check(data.characters);
    check(data.boards);
    check(data.tricks);
    check(data.locations);
}

TEST(CatalogueLookups, ByIdIgnoreListPosition) {
    Data data;
    ASSERT_NE(data.GetLocation(9), nullptr);
    EXPECT_EQ(data.GetLocation(9)->name, "南宁");
    // Compares addresses: the lookup returns the element inside the list and not a copy, so a
    // change made through the pointer changes the catalogue.
    EXPECT_EQ(data.GetLocation(9), &data.locations[5]);
    ASSERT_NE(data.GetBoard(27), nullptr);
    // Chosen because id and position differ widely. Indexing by 27 would give the board with id
    // 25.
    EXPECT_EQ(data.GetBoard(27), &data.boards[12]);
    EXPECT_EQ(data.GetBoard(27)->name, "羊驼");
    EXPECT_EQ(data.GetCharacter(4), &data.characters[7]);
    EXPECT_EQ(data.GetTrick(11), &data.tricks[4]);
    EXPECT_EQ(data.GetChallenge(14), &data.challenges[14]);

    // The text overload looks for the product id. Its number is not the id either: character06 has
    // id 4, and board26 below has id 25.
    EXPECT_EQ(data.GetCharacter("zorvane.iap.character06"), &data.characters[7]);
    EXPECT_EQ(data.GetBoard("zorvane.iap.board26")->id, 25);
    EXPECT_EQ(data.GetTrick("zorvane.iap.trick11")->id, 10);
    EXPECT_EQ(data.GetLocation("zorvane.iap.location10")->id, 9);
}

TEST(CatalogueLookups, UnknownIdsAndProductIdsAreNull) {
    // Const, so the lookups must also work on a catalogue that may not be changed.
    const Data data;
    // One past the highest skater id, which is 7. The boards, locations and challenges below are
    // tried at the same edge with 30, 10 and 15.
    EXPECT_EQ(data.GetCharacter(8), nullptr);
    EXPECT_EQ(data.GetCharacter(-1), nullptr);
    // A gap inside the range: the numbers on both sides of it exist. Trick id 6 is the same case
    // for an id.
    EXPECT_EQ(data.GetCharacter("zorvane.iap.character04"), nullptr);
    EXPECT_EQ(data.GetBoard(30), nullptr);
    EXPECT_EQ(data.GetBoard("zorvane.iap.board31"), nullptr);
    EXPECT_EQ(data.GetTrick(6), nullptr);
    EXPECT_EQ(data.GetTrick(""), nullptr);
    EXPECT_EQ(data.GetLocation(10), nullptr);
    // Product ids are compared with regard to case, so a right id in capitals is not found.
    EXPECT_EQ(data.GetLocation("zorvane.iap.LOCATION01"), nullptr);
    EXPECT_EQ(data.GetChallenge(15), nullptr);
}

TEST(CatalogueLookups, AnimLayersAndLabels) {
    Data data;
    EXPECT_EQ(Data::GetCharacterAnimLayer(0), 0);
    EXPECT_EQ(Data::GetCharacterAnimLayer(1), 1);
    // 0 to 7 map to themselves. A number outside, above or below, falls back to layer 0.
    EXPECT_EQ(Data::GetCharacterAnimLayer(7), 7);
    EXPECT_EQ(Data::GetCharacterAnimLayer(8), 0);
    EXPECT_EQ(Data::GetCharacterAnimLayer(-3), 0);

    // The first board has location -1, so there is no name to point to. A caller must check for
    // null before reading the text.
    EXPECT_EQ(data.boards[0].GetLocationBoostString(data), nullptr);
    // Board 13 names location 6, so the text comes from the catalogue passed in, found by id.
    ASSERT_NE(data.GetBoard(13)->GetLocationBoostString(data), nullptr);
    EXPECT_EQ(*data.GetBoard(13)->GetLocationBoostString(data), "富士山");

    const char* spins[] = {"Very Low", "Low", "Normal", "High", "Very High"};
    Board b;
    for (int s = 0; s < 5; ++s) {
        // The cast ties the labels to the order of the enum, from very low at 0 to very high at 4.
        // A value added in the middle would shift them.
        b.spin = static_cast<Board::Spin>(s);
        EXPECT_EQ(b.GetSpinString(), spins[s]);
    }
    Trick t;
    const char* difficulties[] = {"Easy", "Medium", "Hard"};
    for (int d = 0; d < 3; ++d) {
        t.difficulty = d;
        EXPECT_EQ(t.GetDifficultyString(), difficulties[d]);
    }
    // One past the hardest level: the label is an empty text rather than the last one.
    t.difficulty = 3;
    EXPECT_EQ(t.GetDifficultyString(), "");
    t.type = 1;
    EXPECT_EQ(t.GetTypeString(), "Special");
    t.type = 0;
    EXPECT_EQ(t.GetTypeString(), "Common");
}

TEST(CatalogueLookups, CountsFollowUnlocksAndResetAllDropsThem) {
    Data data;
    // One skater of the eight is free at the start, and likewise one board of 30, one trick of
    // eight and one location of ten.
    EXPECT_EQ(data.GetLockedCharacterCount(), 7);
    EXPECT_EQ(data.GetLockedBoardCount(), 29);
    EXPECT_EQ(data.GetLockedBoardCount(T::Standard), 13);
    EXPECT_EQ(data.GetLockedTrickCount(), 7);
    EXPECT_EQ(data.GetUnlockedTrickCount(), 1);
    EXPECT_EQ(data.GetActiveTrickCount(), 1);
    EXPECT_EQ(data.GetLockedLocationCount(), 9);

    data.tricks[3].unlocked = true;  // owned but not in the deck
    EXPECT_EQ(data.GetUnlockedTrickCount(), 2);
    EXPECT_EQ(data.GetActiveTrickCount(), 1);

    // Unlocking everything also puts all tricks in the deck, including the one above that was
    // owned but not active.
    data.UnlockAll();
    EXPECT_EQ(data.GetLockedCharacterCount(), 0);
    EXPECT_EQ(data.GetLockedBoardCount(), 0);
    EXPECT_EQ(data.GetLockedLocationCount(), 0);
    EXPECT_EQ(data.GetActiveTrickCount(), 8);

    // Marks a definition, so that the last line can tell a list left alone from one filled in
    // again with the same texts.
    data.challenges[0].title = "kept";
    data.ResetAll();
    EXPECT_EQ(data.GetLockedCharacterCount(), 7);
    EXPECT_EQ(data.GetActiveTrickCount(), 1);
    // Still eight: the reset replaces the rows and does not add a second set behind them.
    EXPECT_EQ(data.characters.size(), 8u);
    EXPECT_EQ(data.challenges[0].title, "kept");  // definitions are not refilled
}

}  // namespace
}  // namespace content
