/*
 * Builds JSON snapshots of the player's progression from the game state. DumpSkills runs skaters
 * and boards through one shared template, and DumpChallenges walks the active challenges and adds
 * the state of the whole set. Both return an empty object when the content data is not loaded.
 */
#include "game/ProgressDump.h"

#include <string>

#include "content/DailyChallenges.h"
#include "content/Training.h"
#include "engine/core/Format.h"
#include "game/GameDump.h"
#include "game/GameState.h"

using Vantor::Core::JsonArray;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace game {

namespace {

JsonValue Time(engine::DateTime t) {
    return JsonValue(engine::FormatTime(t, "yyyy-MM-dd HH:mm:ss"));
}

// Skaters and boards are different item types; Trainee::Of gives both the same view, so one
// template writes both lists with the same keys.
template <class Item>
JsonValue Skills(std::vector<Item>& items) {
    JsonArray out;
    for (Item& item : items) {
        const content::Trainee t = content::Trainee::Of(item);
        JsonObject o;
        o.Set("iap_id", JsonValue(t.iap_id));
        // The skill's own name is the key, so the keys of an entry depend on the names its trainee
        // reports.
        o.Set(std::string(t.SkillName(0)), JsonValue(t.Level(0)));
        o.Set(std::string(t.SkillName(1)), JsonValue(t.Level(1)));
        o.Set("unlocked", JsonValue(t.unlocked));
        o.Set("trainingOn", JsonValue(t.trainingOn));
        // Written as the skill's name rather than its index, so it matches one of the two level
        // keys above.
        o.Set("trainedSkill", JsonValue(std::string(t.SkillName(t.trainedSkill))));
        // The key is present even without training, holding a default JsonValue, so an old end
        // time is not mistaken for a running one.
        o.Set("trainingEnd", t.trainingOn ? Time(t.trainingTime) : JsonValue());
        o.Set("duplicates", JsonValue(t.duplicates));
        o.Set("upgrades", JsonValue(t.upgrades));
        out.push_back(JsonValue(std::move(o)));
    }
    return JsonValue(std::move(out));
}

}  // namespace

JsonValue DumpSkills(const GameState& gs) {
    JsonObject o;
    if (!gs.data) return JsonValue(std::move(o));
    // Trainee views bind to mutable fields; the dump only reads them.
    content::Data& data = *gs.data;
    o.Set("skaters", Skills(data.characters));
    o.Set("boards", Skills(data.boards));
    return JsonValue(std::move(o));
}

JsonValue DumpChallenges(const GameState& gs) {
    JsonObject o;
    if (!gs.data) return JsonValue(std::move(o));
    const content::Data& data = *gs.data;
    JsonArray active;
    for (const content::Challenge& c : data.activeChallenges) {
        JsonObject a;
        a.Set("id", JsonValue(c.id));
        a.Set("title", JsonValue(c.title));
        a.Set("progress", JsonValue(content::ChallengeProgressText(c)));
        a.Set("currentValue", Number(c.currentValue));
        a.Set("targetValue", Number(c.targetValue));
        a.Set("ruleValue", Number(c.ruleValue));
        a.Set("completed", JsonValue(c.completed));
        a.Set("rewardClaimed", JsonValue(c.rewardClaimed));
        a.Set("skipped", JsonValue(c.skipped));
        // Asked of the challenge rules at dump time, not read from a stored flag; boxOffered below
        // is obtained the same way.
        a.Set("skipOffered", JsonValue(content::CanSkipChallenge(data, c.id)));
        active.push_back(JsonValue(std::move(a)));
    }
    o.Set("active", JsonValue(std::move(active)));
    o.Set("time", Time(gs.challengesTime));
    o.Set("claimed", JsonValue(gs.challengesClaimed));
    o.Set("boxOffered", JsonValue(content::IsBoxOffered(data, gs.challengesClaimed)));
    return JsonValue(std::move(o));
}

}  // namespace game
