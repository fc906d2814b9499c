/*
 * Moves the tuning values between their defaults, the preference store and memory, and picks the
 * constants that depend on the experiment group. One table of names and member pointers drives
 * both loading and saving, and a visitor picks the store call from the type of the field. Loading
 * falls back on the values already held, so the defaults have to be in place before it runs. The
 * group constants are built apart from this, as a plain value that does not touch the store.
 */
#include "run/Tuning.h"

#include <cmath>
#include <type_traits>

#include "engine/prefs/Prefs.h"

using engine::Prefs;

// The assignment covers the base fields alone, so a derived class that adds fields has to reset
// them in its own override.
void TuningParameters::Reset() {
    // Copy-assigning the base part puts every field back to its initialiser.
    static_cast<TuningParameters&>(*this) = TuningParameters();
}

void TuningParameters::ResetPreset1() {
    // Reset is virtual, so a derived override runs here too. It has to come first: called later,
    // it would put the camera values back to 5, 1 and 5.5.
    Reset();
    cameraMode = 7;
    cameraOffset = 1.5f;
    cameraZoom = 6;
}

const std::vector<TuningParameters::Key>& TuningParameters::Keys() {
    using P = TuningParameters;
    // Built once, on the first call. The strings are the storage keys, so after renaming one, a
    // value saved under the old name is no longer found.
    static const std::vector<Key> keys = {
        {"boardRotationSpeed", &P::boardRotationSpeed},
        {"maxBoardRotationSpeed", &P::maxBoardRotationSpeed},
        {"boardRotationGrowth", &P::boardRotationGrowth},
        {"highLandingAngleThreshold", &P::highLandingAngleThreshold},
        {"lowLandingAngleThreshold", &P::lowLandingAngleThreshold},
        {"lowInertiaHeight", &P::lowInertiaHeight},
        {"lowInertiaSpeed", &P::lowInertiaSpeed},
        {"highInertiaSpeed", &P::highInertiaSpeed},
        {"inertiaSpeedPercentage", &P::inertiaSpeedPercentage},
        {"inertiaDuration", &P::inertiaDuration},
        {"maxInertiaDuration", &P::maxInertiaDuration},
        {"initialInertiaSpeed", &P::initialInertiaSpeed},
        {"initialInertiaDuration", &P::initialInertiaDuration},
        {"inertiaLerpSpeed", &P::inertiaLerpSpeed},
        {"cameraOffset", &P::cameraOffset},
        {"cameraZoom", &P::cameraZoom},
        {"speedUpPercentage", &P::speedUpPercentage},
        {"speedDownPercentage", &P::speedDownPercentage},
        {"speedUpValue", &P::speedUpValue},
        {"speedDownValue", &P::speedDownValue},
        {"gameSpeed", &P::gameSpeed},
        {"trickRotationSpeedChange", &P::trickRotationSpeedChange},
        {"inertiaSpeedChange", &P::inertiaSpeedChange},
        {"maxEdgeTrickDistance", &P::maxEdgeTrickDistance},
        {"trickPercentageDifference", &P::trickPercentageDifference},
        {"boardSpeedMin", &P::boardSpeedMin},
        {"boardSpeedMax", &P::boardSpeedMax},
        {"boardSpeedInitial", &P::boardSpeedInitial},
        {"cameraMode", &P::cameraMode},
        {"zMechanics", &P::zMechanics},
        {"trickButtonPos", &P::trickButtonPos},
        {"cameraFov", &P::cameraFov},
        {"ragdollAnimations", &P::ragdollAnimations},
        {"ignoreFingerOnLanding", &P::ignoreFingerOnLanding},
        {"keepSpeed", &P::keepSpeed},
        {"defaultTrickOverride", &P::defaultTrickOverride},
        {"slowmotionOn", &P::slowmotionOn},
        {"landingAnimationOn", &P::landingAnimationOn},
        {"wobbleOn", &P::wobbleOn},
        {"tricksOn", &P::tricksOn},
        {"environmentOn", &P::environmentOn},
    };
    return keys;
}

void TuningParameters::LoadTuning() {
    // Comparing two variants checks the held type and then the member pointer, so this picks out
    // one table entry without comparing names.
    const Field ragdoll = &TuningParameters::ragdollAnimations;
    // Modes pick table rows and button layouts: a stored value outside their
    // range is not one the game wrote, so the value held before stays.
    const int heldCameraMode = cameraMode, heldZMechanics = zMechanics, heldTrickButtonPos = trickButtonPos;
    for (const Key& key : Keys()) {
        if (key.field == ragdoll) continue;  // written, never read back
        std::visit(
            [&](auto member) {
                auto& value = this->*member;
                using V = std::decay_t<decltype(value)>;
                // A key of another type reads as absent, so the value stays.
                if constexpr (std::is_same_v<V, float>) {
                    float stored = Prefs::GetFloat(key.name, value);
                    if (std::isfinite(stored)) value = stored;
                } else if constexpr (std::is_same_v<V, int>) {
                    value = Prefs::GetInt(key.name, value);
                } else {
                    // 1 reads as true and any other stored integer as false.
                    value = Prefs::GetInt(key.name, value ? 1 : 0) == 1;
                }
            },
            key.field);
    }
    ragdollAnimations = false;
    // The loop has already overwritten the modes, so the earlier value is put back here: with 5
    // held and 9 stored, cameraMode becomes 9 in the loop and 5 again on this line.
    if (cameraMode < 0 || cameraMode > 7) cameraMode = heldCameraMode;
    if (zMechanics < 0 || zMechanics > 7) zMechanics = heldZMechanics;
    if (trickButtonPos < 0 || trickButtonPos > 2) trickButtonPos = heldTrickButtonPos;
}

void TuningParameters::SaveTuning() const {
    for (const Key& key : Keys()) {
        std::visit(
            [&](auto member) {
                const auto& value = this->*member;
                using V = std::decay_t<decltype(value)>;
                // These branches must mirror the ones in LoadTuning, because a key written as one
                // type and read as another counts as absent.
                if constexpr (std::is_same_v<V, float>) {
                    Prefs::SetFloat(key.name, value);
                } else if constexpr (std::is_same_v<V, int>) {
                    Prefs::SetInt(key.name, value);
                } else {
                    Prefs::SetInt(key.name, value ? 1 : 0);
                }
            },
            key.field);
    }
}

GroupPreset GroupPreset::For(std::string_view group) {
    GroupPreset p;  // any other group
    // The match is exact and case-sensitive. kDefaultGroup is "C", so the default group takes this
    // branch.
    if (group == "A" || group == "C") {
        p.trick1Flips = true;
        p.fixedCoastDuration = true;
        p.takeOffCoastTurnsBoard = false;
        p.easedLandingTricks = {1, 5, 12};
        // EasesLanding looks at this many slots, so the count has to change together with the list
        // and stay within the array's three.
        p.easedLandingTrickCount = 3;
    } else if (group == "B") {
        // With fixedSpinRate set, the Spin getters return 0.5, 0.25 and 1.0 here and ignore the
        // tuning fields.
        p.gravityY = -9.0f;
        p.fixedSpinRate = true;
    }
    return p;
}

bool GroupPreset::EasesLanding(int trickId) const {
    // Slots past the count are filler. The default list {5, 12, 0} has count 2, so trick 0 is not
    // eased by its last slot.
    for (int i = 0; i < easedLandingTrickCount; ++i) {
        if (easedLandingTricks[static_cast<size_t>(i)] == trickId) return true;
    }
    return false;
}
