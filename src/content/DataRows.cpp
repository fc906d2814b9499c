// The catalogue rows. List order is what the screens show and what the slot
// keys of the profile are numbered by; ids are the items' identities.
#include <array>

#include "content/Data.h"

namespace content {

namespace {

// Rolling-sound pitch by board id; 30 to 32 belong to no board yet.
constexpr std::array<float, 33> kBoardBasePitch = {
    1.02f, 0.95f, 1.07f, 1.01f, 0.93f, 1.04f, 0.99f, 1.06f, 0.90f, 0.94f, 1.07f,
    1.00f, 0.91f, 1.06f, 0.92f, 1.01f, 0.97f, 1.04f, 0.95f, 1.08f, 0.92f, 1.08f,
    0.91f, 1.04f, 0.93f, 1.01f, 0.97f, 1.00f, 0.95f, 1.05f, 0.99f, 1.03f, 0.98f,
};

}  // namespace

// The lists must be filled before LoadData runs, because loading only overlays stored values on
// rows it finds by id and adds no items itself. While loaded is false, Save and the savers of the
// single lists return at once, so these defaults can't overwrite a stored profile before LoadData
// has read it.
Data::Data() {
    loaded = false;
    InitCharacters();
    InitLocations();
    InitBoards();
    InitTricks();
    InitChallenges();
}

// Rebuilds the list from the rows, so pointers and references to earlier entries become invalid.
// The row values are defaults: LoadCharacters replaces unlocked and both skills with stored ones
// where a slot exists, so a changed row reaches only profiles that have nothing stored for that
// skater.
void Data::InitCharacters() {
    characters.clear();
    // Read once, so the whole list carries the same trainingTime. No training is under way, since
    // trainingOn keeps its initial false.
    const engine::DateTime now = engine::WallClock::UtcNow();
    auto add = [&](int id, const char* name, const char* prefab, const char* iap, bool unlocked,
                   int technique, int coincentration, bool female) {
        Character c;
        c.id = id;
        c.name = name;
        c.prefab_name = prefab;
        c.iap_id = iap;
        c.unlocked = unlocked;
        c.technique = technique;
        c.coincentration = coincentration;
        c.female = female;
        c.exclusive_trick_id = 0;
        c.rarity = 0.1f;
        c.menuOffset = 0.0f;
        // Shown until InitPrices finds a store price whose product id equals iap_id.
        c.price = "宝石 5";
        c.trainingTime = now;
        characters.push_back(std::move(c));
    };
    // ReadSelectedId falls back to id 0 when the stored selection is unknown, so a row with id 0
    // has to exist, and it is the one unlocked from the start.
    add(0, "艾斯", "CharAce", "zorvane.iap.character01", true, 0, 0, false);
    add(1, "威尔", "CharM02", "zorvane.iap.character02", false, 2, 3, false);
    add(2, "萨那", "CF_05", "zorvane.iap.character03", false, 3, 2, true);
    // The product number doesn't follow from the id: id 2 has character03, but id 3 has
    // character05. Keep the two paired by hand.
    add(3, "杰西卡", "Char_F00", "zorvane.iap.character05", false, 4, 2, true);
    add(5, "雪", "CF02", "zorvane.iap.character07", false, 5, 3, true);
    add(6, "杰克", "CM04", "zorvane.iap.character08", false, 3, 4, false);
    add(7, "韩", "CM05", "zorvane.iap.character09", false, 4, 4, false);
    // Id 4 stands last, in position 7, so SaveCharacters writes it as "ch7id" = 4 and loading
    // finds it again by that 4.
    add(4, "马克", "Char_M03_HatFix", "zorvane.iap.character06", false, 7, 7, false);
}

// The ids given here are also what the boards' exclusive_location_id refers to, so renumbering a
// location means changing the rows in InitBoards as well.
void Data::InitLocations() {
    locations.clear();
    auto add = [&](int id, const char* name, const char* prefab, const char* iap, bool unlocked) {
        Location l;
        l.id = id;
        l.name = name;
        l.prefab_name = prefab;
        l.iap_id = iap;
        // LoadLocations ORs this flag with the stored one. A row set to true therefore gives the
        // location to existing profiles too, even those that stored 0; for characters and boards
        // the stored value wins.
        l.unlocked = unlocked;
        l.rarity = 0.1f;
        l.price = "宝石 7";
        locations.push_back(std::move(l));
    };
    add(0, "迈阿密", "MiamiHolder", "zorvane.iap.location01", true);
    // Position and id differ from here on: id 5 is in position 1 and is saved as "lo1id" = 5.
    add(5, "纽约", "NewYorkHolder", "zorvane.iap.location06", false);
    add(2, "科帕卡巴纳", "RioDeJaneiroHolder", "zorvane.iap.location03", false);
    add(3, "里斯本", "LisbonHolder", "zorvane.iap.location04", false);
    add(1, "贝加尔湖", "LakeBaikalHolder", "zorvane.iap.location02", false);
    add(9, "南宁", "NanningHolder", "zorvane.iap.location10", false);
    add(6, "富士山", "JapanHolder", "zorvane.iap.location07", false);
    add(8, "悉尼", "SydneyHolder", "zorvane.iap.location09", false);
    add(7, "威尼斯海滩", "VeniceBeachHolder", "zorvane.iap.location08", false);
    add(4, "科罗拉多大峡谷", "GCanyonHolder", "zorvane.iap.location05", false);
}

// Rebuilds the boards; upgrades, duplicates and the training fields not set below start from the
// record's own initial values.
void Data::InitBoards() {
    boards.clear();
    const engine::DateTime now = engine::WallClock::UtcNow();
    using T = Board::Type;
    using S = Board::Spin;
    // Most of the numbers are plain ints, so two swapped arguments still compile. After spin come
    // the location id (-1 for none) and the levels added to height and acceleration on that
    // location.
    auto add = [&](int id, const char* name, const char* prefab, const char* iap, bool unlocked, T type,
                   int height, int acceleration, S spin, int location, int heightBoost,
                   int accelerationBoost) {
        Board b;
        b.id = id;
        b.name = name;
        b.prefab_name = prefab;
        b.iap_id = iap;
        b.unlocked = unlocked;
        b.type = type;
        b.height = height;
        b.acceleration = acceleration;
        b.spin = spin;
        b.exclusive_location_id = location;
        b.location_height_boost = heightBoost;
        b.location_acceleration_boost = accelerationBoost;
        // Indexed by id, not by list position: id 27 stands in position 12 but takes entry 27,
        // 1.00, not entry 12, 0.91. The access is unchecked, so an id of 33 or more needs a longer
        // table first.
        b.basePitch = kBoardBasePitch[static_cast<size_t>(id)];
        b.rarity = 0.1f;
        b.price = "宝石 4";
        b.trainingTime = now;
        boards.push_back(std::move(b));
    };
    // With location -1 the board gets no bonus anywhere, and GetLocationBoostString returns null
    // for it.
    add(0, "标准板", "Board01", "zorvane.iap.board01", true, T::Standard, 0, 1, S::Normal, -1, 0, 0);
    add(1, "燕尾服", "Board02", "zorvane.iap.board02", false, T::Standard, 1, 1, S::VeryLow, 0, 1, 0);
    add(2, "标签", "Board03", "zorvane.iap.board03", false, T::Standard, 2, 1, S::VeryLow, 0, 0, 1);
    add(3, "和平", "Board04", "zorvane.iap.board04", false, T::Standard, 1, 2, S::VeryLow, 1, 1, 0);
    add(4, "斑马", "Board05", "zorvane.iap.board05", false, T::Standard, 1, 0, S::Low, 1, 0, 1);
    add(5, "翡翠", "Board06", "zorvane.iap.board06", false, T::Standard, 3, 0, S::Low, 2, 1, 0);
    add(6, "汉堡", "Board07", "zorvane.iap.board07", false, T::Standard, 2, 1, S::Low, 2, 0, 1);
    add(7, "神秘", "Board08", "zorvane.iap.board08", false, T::Standard, 3, 0, S::Low, 3, 1, 0);
    add(8, "彩虹", "Board09", "zorvane.iap.board09", false, T::Standard, 2, 0, S::Low, 3, 0, 1);
    add(9, "日落", "Board10", "zorvane.iap.board10", false, T::Standard, 0, 2, S::Normal, 4, 1, 0);
    add(10, "原子", "Board11", "zorvane.iap.board11", false, T::Standard, 1, 2, S::Normal, 4, 0, 1);
    add(11, "鲁道夫", "Board12", "zorvane.iap.board12", false, T::Standard, 2, 0, S::Normal, 5, 1, 0);
    // Rows are grouped by type, Standard to Legend, so a later id may stand among earlier ones.
    // This board is saved in slot 12 as "bo12id" = 27.
    add(27, "羊驼", "Board28", "zorvane.iap.board28", false, T::Standard, 2, 2, S::High, 1, 0, 1);
    add(12, "新", "Board13", "zorvane.iap.board13", false, T::Standard, 2, 1, S::High, 5, 0, 1);
    add(13, "极光", "Board14", "zorvane.iap.board14", false, T::Pro, 4, 3, S::VeryLow, 6, 1, 1);
    add(14, "狼王", "Board15", "zorvane.iap.board15", false, T::Pro, 2, 5, S::Low, 5, 0, 2);
    add(29, "公主", "Board30", "zorvane.iap.board30", false, T::Pro, 3, 4, S::Low, 2, 1, 1);
    add(15, "宇宙", "Board16", "zorvane.iap.board16", false, T::Pro, 3, 3, S::Normal, 1, 2, 0);
    add(16, "拳皇", "Board17", "zorvane.iap.board17", false, T::Pro, 3, 2, S::Normal, 4, 1, 1);
    add(17, "像素", "Board18", "zorvane.iap.board18", false, T::Pro, 4, 2, S::High, 3, 1, 1);
    add(26, "骷髅", "Board27", "zorvane.iap.board27", false, T::Pro, 3, 4, S::High, 2, 1, 1);
    add(18, "岩浆", "Board19", "zorvane.iap.board19", false, T::Pro, 5, 2, S::VeryHigh, 7, 0, 0);
    add(19, "外星人", "Board20", "zorvane.iap.board20", false, T::Champion, 5, 4, S::High, 0, 1, 2);
    add(20, "中子", "Board21", "zorvane.iap.board21", false, T::Champion, 6, 5, S::High, 2, 3, 0);
    add(21, "钻石", "Board22", "zorvane.iap.board22", false, T::Champion, 7, 3, S::VeryHigh, 4, 2, 1);
    add(22, "颅骨", "Board23", "zorvane.iap.board23", false, T::Champion, 4, 6, S::VeryHigh, 7, 0, 3);
    add(23, "武士", "Board24", "zorvane.iap.board24", false, T::Legend, 7, 8, S::VeryHigh, 3, 2, 2);
    // On location 5 with the performance boost, height gives 10 + 1 + 1 = 12, a top speed of 21.0,
    // and acceleration gives 5 + 3 + 1 = 9, a change of 1.4.
    add(24, "热狗", "Board25", "zorvane.iap.board25", false, T::Legend, 10, 5, S::VeryHigh, 5, 1, 3);
    add(25, "德瑞尔", "Board26", "zorvane.iap.board26", false, T::Legend, 9, 7, S::VeryHigh, 2, 1, 3);
    add(28, "纸杯猫", "Board29", "zorvane.iap.board29", false, T::Legend, 8, 9, S::VeryHigh, 4, 2, 1);
}

// Rebuilds the tricks with the same animation number as their id; LoadTricks then overlays the
// unlocked and activated flags.
void Data::InitTricks() {
    tricks.clear();
    auto add = [&](int id, const char* name, const char* iap, bool unlocked, int difficulty, int points,
                   const char* icon) {
        Trick t;
        t.id = id;
        t.name = name;
        t.iap_id = iap;
        t.unlocked = unlocked;
        // A trick that is owned from the start is also switched on in the deck, so a new profile
        // begins with one active trick.
        t.activated = unlocked;
        t.difficulty = difficulty;
        t.points = points;
        t.icon_name = icon;
        t.type = 0;
        t.character_id = 0;
        t.rarity = 0.1f;
        t.animation_id = id;
        tricks.push_back(std::move(t));
    };
    // Difficulty and points are separate arguments but move together in these rows: 100 points for
    // 0, 150 for 1 and 200 for 2.
    add(0, "正向空翻", "zorvane.iap.trick01", true, 0, 100, "FrontsideAir");
    add(1, "方法空翻", "zorvane.iap.trick02", false, 0, 100, "MethodAir");
    add(2, "尾抓", "zorvane.iap.trick03", false, 0, 100, "TailGrab");
    add(3, "前鼻抓", "zorvane.iap.trick04", false, 1, 150, "NoseGrabFront");
    // Placed by difficulty, not by id; ids 6 to 9 are unused.
    add(11, "后鼻抓", "zorvane.iap.trick12", false, 1, 150, "NoseGrabBack");
    add(4, "火箭空翻", "zorvane.iap.trick05", false, 1, 150, "RocketAir");
    add(5, "基督空翻", "zorvane.iap.trick06", false, 2, 200, "ChristAir");
    add(10, "糖果翻转", "zorvane.iap.trick11", false, 2, 200, "CandyFlip");
}

// Unlike the other lists, ids here come from the row order, and active challenges are stored by
// id. Add new rows at the end: one inserted earlier would shift the later ids, and a stored
// challenge would come back as a different one.
void Data::InitChallenges() {
    challenges.clear();
    auto add = [&](const char* title, const char* description) {
        Challenge c;
        // The size before the push, so the first row gets 0 and the last 14.
        c.id = static_cast<int>(challenges.size());
        c.title = title;
        c.description = description;
        challenges.push_back(std::move(c));
    };
    add("斯克罗吉·麦克拉德", "Catch coins in total");
    add("就让大雨落下", "Catch coins in one run");
    add("人形火箭", "Jump at least meters high");
    add("突飞猛进", "Jump times in one run");
    add("跳跃日", "Jump times in total");
    add("皮纳塔大师", "Catch Pinata times in total");
    add("龙卷风时间", "Spin times in one jump");
    add("龙卷风一生", "Spin times in total");
    add("燃烧橡胶", "Trigger Rubber Trail times");
    add("禁止吸入", "Trigger Smoke Trail times");
    add("闪烁 & 发光", "Trigger Sparkle Trail times");
    add("点火器", "Trigger Fire Trail times");
    add("蓝色烟斗", "Trigger Blue Fire Trail times");
    add("分数加洛尔", "Complete game runs with more than Points");
    add("我是生还者", "Do not crash for seconds");
    // Addresses the third row by position, so it must run after the adds and follow that row if it
    // moves. MakeNew passes the flag on to active challenges.
    challenges[2].isFloat = true;  // a height in meters
}

// Puts the item lists back to their row values, which drops ownership, skills, records and store
// prices in memory; InitPrices has to run again for the prices. The stored profile changes only at
// the next save. Challenge definitions and active challenges stay as they are.
void Data::ResetAll() {
    InitCharacters();
    InitLocations();
    InitBoards();
    InitTricks();
}

// Changes memory only; a later Save makes it permanent. Tricks are also activated, since owning
// one doesn't put it in the deck.
void Data::UnlockAll() {
    for (auto& c : characters) c.unlocked = true;
    for (auto& b : boards) b.unlocked = true;
    for (auto& l : locations) l.unlocked = true;
    for (auto& t : tricks) {
        t.unlocked = true;
        t.activated = true;
    }
}

}  // namespace content
