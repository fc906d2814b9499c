/*
 * Builds the JSON branches for the profile, wallet and tuning values from a const GameState. Times
 * go through one fixed format, and tuning floats through Number, which keeps their short decimal
 * form. DumpTuning walks the key table and lets each field's type pick the Number overload. The
 * profile and wallet dumps name their keys by hand, so a new field shows up there only once a line
 * is added for it.
 */
#include "game/GameDump.h"

#include <cstdlib>
#include <string>
#include <variant>

#include "engine/core/Format.h"
#include "game/GameState.h"

using Vantor::Core::JsonArray;
using Vantor::Core::JsonObject;
using Vantor::Core::JsonValue;

namespace game {
namespace {
// The overloads let the visitor in DumpTuning make the same call for each field type.
JsonValue Number(int v) {
    return JsonValue(v);
}
// Without this overload a bool would promote to int and take the one above.
JsonValue Number(bool v) {
    return JsonValue(v);
}

JsonValue Time(engine::DateTime t) {
    return JsonValue(engine::FormatTime(t, "yyyy-MM-dd HH:mm:ss"));
}

// Takes any list whose items have unlocked and iap_id. The ids keep the list's order, and the
// result is an empty array when nothing is unlocked.
template <class List>
JsonValue Unlocked(const List& items) {
    JsonArray out;
    for (const auto& item : items)
        if (item.unlocked) out.emplace_back(item.iap_id);
    return JsonValue(std::move(out));
}
}  // namespace

JsonValue Number(float v) {
    std::string text;
    engine::AppendRoundTrip(v, text);
    return JsonValue(std::strtod(text.c_str(), nullptr));
}

JsonValue DumpProfile(const GameState& gs) {
    JsonObject o;
    o.Set("freeSpin", Time(gs.freeSpinTime));
    o.Set("challengesTime", Time(gs.challengesTime));
    o.Set("pinataTime", Time(gs.pinataTime));
    o.Set("packTime", Time(gs.wallet.packTime()));
    o.Set("packEnabled", JsonValue(gs.wallet.packEnabled()));
    o.Set("packPurchased", JsonValue(gs.wallet.packPurchased()));
    o.Set("challengesClaimed", JsonValue(gs.challengesClaimed));
    o.Set("pinataCount", JsonValue(gs.pinataCount));
    // The same wallet counts appear in DumpWallet under other keys: coins, gems and spins. A
    // change to one getter shows in both dumps.
    o.Set("coinsCount", JsonValue(gs.wallet.coinsCount()));
    o.Set("goldCount", JsonValue(gs.wallet.goldCount()));
    o.Set("spinCount", JsonValue(gs.wallet.spinCount()));
    o.Set("prizesWonCount", JsonValue(gs.prizesWonCount));
    o.Set("repeatableCounter", JsonValue(gs.repeatableCounter));
    o.Set("prizesOrder", JsonValue(gs.prizesOrder));
    o.Set("gamesPlayed", JsonValue(gs.gamesPlayed));
    o.Set("sessionNumber", JsonValue(gs.sessionNumber));
    o.Set("musicOn", JsonValue(gs.musicOn));
    o.Set("soundOn", JsonValue(gs.soundOn));
    o.Set("highDetail", JsonValue(gs.highDetail));
    o.Set("saveMeOn", JsonValue(gs.saveMeOn));
    o.Set("leftHanded", JsonValue(gs.leftHanded));
    o.Set("syncProgress", JsonValue(gs.syncProgress));
    o.Set("playerTrial", JsonValue(gs.playerTrial));
    o.Set("playerGroup", JsonValue(gs.playerGroup));
    o.Set("userId", JsonValue(gs.userId));
    o.Set("userCountry", JsonValue(gs.userCountry));
    o.Set("userConsent", JsonValue(gs.userConsent));
    o.Set("rated", JsonValue(gs.rated));
    o.Set("ratingDismissedCount", JsonValue(gs.ratingDismissedCount));
    o.Set("ratingDate", Time(gs.ratingDate));
    o.Set("shared", JsonValue(gs.shared));
    o.Set("sharingDismissedCount", JsonValue(gs.sharingDismissedCount));
    o.Set("sharingDate", Time(gs.sharingDate));
    o.Set("tutorialComplete", JsonValue(gs.tutorialComplete));
    o.Set("trickTutorialComplete", JsonValue(gs.trickTutorialComplete));
    o.Set("trickCombineTutorialComplete", JsonValue(gs.trickCombineTutorialComplete));
    o.Set("vendingTutorialComplete", JsonValue(gs.vendingTutorialComplete));
    o.Set("upgradeTutorialComplete", JsonValue(gs.upgradeTutorialComplete));
    o.Set("iapsCount", JsonValue(gs.wallet.iapsCount()));
    o.Set("baseLoaded", JsonValue(gs.baseLoaded));
    // The selections, unlocks and active challenge count come from the catalogue. Without one
    // these keys are absent, not null, so a reader of the dump must allow for that.
    if (const auto* d = gs.data.get()) {
        o.Set("selectedCharacterId", JsonValue(d->selectedCharacterId));
        o.Set("selectedBoardId", JsonValue(d->selectedBoardId));
        o.Set("selectedLocationId", JsonValue(d->selectedLocationId));
        JsonObject unlocked;
        unlocked.Set("characters", Unlocked(d->characters));
        unlocked.Set("boards", Unlocked(d->boards));
        unlocked.Set("locations", Unlocked(d->locations));
        unlocked.Set("tricks", Unlocked(d->tricks));
        o.Set("unlocked", JsonValue(std::move(unlocked)));
        // size() is unsigned; the cast hands JsonValue a signed integer. Only the number of
        // challenges is dumped, not their content.
        o.Set("activeChallenges", JsonValue(static_cast<long long>(d->activeChallenges.size())));
    }
    return JsonValue(std::move(o));
}

JsonValue DumpWallet(const GameState& gs) {
    JsonObject o;
    const game::Wallet& w = gs.wallet;
    o.Set("coins", JsonValue(w.coinsCount()));
    o.Set("gems", JsonValue(w.goldCount()));
    o.Set("spins", JsonValue(w.spinCount()));
    // The one value here that the controller supplies and not the wallet.
    o.Set("spinCost", JsonValue(gs.GetSpinCost()));
    o.Set("currentAdValue", JsonValue(w.currentAdValue()));
    o.Set("previousAdValue", JsonValue(w.previousAdValue()));
    o.Set("currentAdType", JsonValue(w.currentAdType()));
    o.Set("boostTimeLeft", Number(w.performanceBoostTimer()));
    o.Set("packEnabled", JsonValue(w.packEnabled()));
    o.Set("packPurchased", JsonValue(w.packPurchased()));
    o.Set("packTime", Time(w.packTime()));
    o.Set("num", JsonValue(w.num));
    o.Set("num2", JsonValue(w.num2));
    return JsonValue(std::move(o));
}

JsonValue DumpTuning(const GameState& gs) {
    JsonObject o;
    // The key table holds pointers to members of TuningParameters, so they are applied to the
    // controller through this reference.
    const TuningParameters& t = gs;
    // Each key's field is a variant of member pointers. The visitor reads the member from t, and
    // its type selects the Number overload, so a new field type in the variant needs a fitting
    // overload too.
    for (const auto& key : TuningParameters::Keys())
        std::visit([&](auto member) { o.Set(key.name, Number(t.*member)); }, key.field);
    // Written by name, apart from the table loop.
    o.Set("rimLightOn", JsonValue(t.rimLightOn));
    return JsonValue(std::move(o));
}

}  // namespace game
