/*
 * Checks the tuning values of the game: their defaults, the resets, loading from and saving to the
 * preference store, and the constants picked by group name. A key table ties it together: each
 * entry pairs a stored name with a pointer to a member, and Read() follows that pointer to compare
 * a field with the expected list. The store tests put values in Prefs, call LoadTuning() and look
 * at the fields, or go the other way with SaveTuning() and a reopened store. The group tests need
 * no store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <variant>

#include "content/ProfileStore.h"
#include "engine/prefs/Prefs.h"
#include "run/Tuning.h"

namespace {

using engine::Prefs;
using Value = std::variant<float, int, bool>;

// The value keeps its type, so an int default never equals a float of the same size. The position
// in the list below counts as well.
struct Default {
    const char* key;
    Value value;
};

// The published defaults, in save order.
const Default kDefaults[] = {
    {"boardRotationSpeed", 0.55f},
    {"maxBoardRotationSpeed", 1.38f},
    {"boardRotationGrowth", 0.45f},
    {"highLandingAngleThreshold", 60.0f},
    {"lowLandingAngleThreshold", 60.0f},
    {"lowInertiaHeight", 0.0f},
    {"lowInertiaSpeed", 0.1f},
    {"highInertiaSpeed", 0.8f},
    {"inertiaSpeedPercentage", 0.55f},
    {"inertiaDuration", 1.5f},
    {"maxInertiaDuration", 3.0f},
    {"initialInertiaSpeed", 0.3f},
    {"initialInertiaDuration", 1.5f},
    {"inertiaLerpSpeed", 0.4f},
    {"cameraOffset", 1.0f},
    {"cameraZoom", 5.5f},
    {"speedUpPercentage", 70.0f},
    {"speedDownPercentage", 45.0f},
    {"speedUpValue", 1.0f},
    {"speedDownValue", -1.0f},
    {"gameSpeed", 1.0f},
    {"trickRotationSpeedChange", 0.0f},
    {"inertiaSpeedChange", 0.0f},
    {"maxEdgeTrickDistance", 1.0f},
    {"trickPercentageDifference", 0.2f},
    {"boardSpeedMin", 8.0f},
    {"boardSpeedMax", 20.0f},
    {"boardSpeedInitial", 9.0f},
    {"cameraMode", 5},
    {"zMechanics", 7},
    {"trickButtonPos", 0},
    {"cameraFov", 70},
    {"ragdollAnimations", false},
    {"ignoreFingerOnLanding", true},
    {"keepSpeed", true},
    {"defaultTrickOverride", false},
    {"slowmotionOn", false},
    {"landingAnimationOn", false},
    {"wobbleOn", false},
    {"tricksOn", true},
    {"environmentOn", true},
};

// The field is a variant of member pointers. visit() hands over the one it holds, and the result
// takes the type of that member.
Value Read(const TuningParameters& t, const TuningParameters::Field& field) {
    return std::visit([&](auto member) { return Value(t.*member); }, field);
}

TEST(Tuning, EveryKeyHasItsDefaultInSaveOrder) {
    TuningParameters t;
    const auto& keys = TuningParameters::Keys();
    ASSERT_EQ(keys.size(), std::size(kDefaults));
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(kDefaults[i].key);
        EXPECT_STREQ(keys[i].name, kDefaults[i].key);
        EXPECT_EQ(Read(t, keys[i].field), kDefaults[i].value);
    }
    // Has no entry in the key table, so the loop does not reach it.
    EXPECT_FALSE(t.rimLightOn);
}

TEST(Tuning, ResetAndPreset1) {
    // The controller adds its own flags to Reset; the preset must run that too.
    struct Controller : TuningParameters {
        // Starts true, so finding it false after ResetPreset1() shows that the preset went through
        // the virtual Reset() of the derived type.
        bool ratingShown = true;
        void Reset() override {
            TuningParameters::Reset();
            ratingShown = false;
        }
    } t;
    t.boardRotationSpeed = 2;
    t.cameraFov = 40;
    t.tricksOn = false;
    t.rimLightOn = true;
    t.ragdollAnimations = true;
    t.ResetPreset1();
    EXPECT_FALSE(t.ratingShown);
    // The preset moves these three camera values away from the defaults of 5, 1 and 5.5; the other
    // tuning fields checked here return to theirs.
    EXPECT_EQ(t.cameraMode, 7);
    EXPECT_EQ(t.cameraOffset, 1.5f);
    EXPECT_EQ(t.cameraZoom, 6.0f);
    EXPECT_EQ(t.boardRotationSpeed, 0.55f);
    EXPECT_EQ(t.cameraFov, 70);
    EXPECT_TRUE(t.tricksOn);
    EXPECT_FALSE(t.rimLightOn);
    EXPECT_FALSE(t.ragdollAnimations);
    t.Reset();
    EXPECT_EQ(t.cameraMode, 5);
    EXPECT_EQ(t.cameraOffset, 1.0f);
    EXPECT_EQ(t.cameraZoom, 5.5f);
}

class TuningStore : public content::ProfileStore {};

// A stored value of the wrong type, such as a float under zMechanics or a string under
// environmentOn, leaves the field as it was, and so does a NaN.
TEST_F(TuningStore, AFreshStoreKeepsTheDefaultsAndStoredKeysWin) {
    TuningParameters fresh;
    fresh.LoadTuning();
    for (const auto& key : TuningParameters::Keys()) {
        EXPECT_EQ(Read(fresh, key.field), Read(TuningParameters(), key.field)) << key.name;
    }

    Prefs::SetFloat("boardRotationSpeed", 0.9f);
    Prefs::SetInt("cameraFov", 55);
    Prefs::SetInt("keepSpeed", 0);
    Prefs::SetInt("wobbleOn", 1);
    Prefs::SetInt("tricksOn", 2);  // only 1 is true
    Prefs::SetInt("ragdollAnimations", 1);
    Prefs::SetString("cameraZoom", "9");  // wrong type: the default stays
    Prefs::SetFloat("zMechanics", 3.0f);
    Prefs::SetString("environmentOn", "0");
    Prefs::SetFloat("gameSpeed", std::nanf(""));
    TuningParameters t;
    // Held and stored as true, yet false after loading: this flag is not restored from the store.
    t.ragdollAnimations = true;
    t.LoadTuning();
    EXPECT_EQ(t.boardRotationSpeed, 0.9f);
    EXPECT_EQ(t.cameraFov, 55);
    EXPECT_FALSE(t.keepSpeed);
    EXPECT_TRUE(t.wobbleOn);
    EXPECT_FALSE(t.tricksOn);
    EXPECT_FALSE(t.ragdollAnimations);
    EXPECT_EQ(t.cameraZoom, 5.5f);
    EXPECT_EQ(t.zMechanics, 7);
    EXPECT_TRUE(t.environmentOn);
    EXPECT_EQ(t.gameSpeed, 1.0f);

    // Modes outside their ranges keep what was held.
    Prefs::SetInt("cameraMode", 8);
    Prefs::SetInt("zMechanics", -1);
    Prefs::SetInt("trickButtonPos", 3);
    TuningParameters modes;
    modes.cameraMode = 2;
    modes.LoadTuning();
    // Stays at the 2 held before, not the default 5, so loading does not reset the field first.
    // The values accepted below, 7, 0 and 2, lie one step inside the rejected 8, -1 and 3.
    EXPECT_EQ(modes.cameraMode, 2);
    EXPECT_EQ(modes.zMechanics, 7);
    EXPECT_EQ(modes.trickButtonPos, 0);
    Prefs::SetInt("cameraMode", 7);
    Prefs::SetInt("zMechanics", 0);
    Prefs::SetInt("trickButtonPos", 2);
    modes.LoadTuning();
    EXPECT_EQ(modes.cameraMode, 7);
    EXPECT_EQ(modes.zMechanics, 0);
    EXPECT_EQ(modes.trickButtonPos, 2);
}

TEST_F(TuningStore, SaveWritesEveryKeyButRimLightInItsOwnTypeAndReadsBack) {
    TuningParameters t;
    t.gameSpeed = 1.25f;
    t.cameraMode = 2;
    t.ignoreFingerOnLanding = false;
    t.ragdollAnimations = true;
    t.rimLightOn = true;
    t.SaveTuning();
    Reopen();
    EXPECT_EQ(store_->Size(), std::size(kDefaults));
    EXPECT_FALSE(Prefs::HasKey("rimLightOn"));
    for (const auto& e : Prefs::Entries()) {
        const auto& keys = TuningParameters::Keys();
        auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return e.key == k.name; });
        ASSERT_NE(it, keys.end()) << e.key;
        // Bools are stored as ints, so two stored types cover the three field types.
        bool isFloat = std::holds_alternative<float TuningParameters::*>(it->field);
        EXPECT_EQ(e.Type(), isFloat ? engine::PrefType::Float : engine::PrefType::Int) << e.key;
    }
    EXPECT_EQ(Prefs::GetInt("ragdollAnimations"), 1);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs::GetInt("ignoreFingerOnLanding", -1), 0);

    TuningParameters back;
    back.LoadTuning();
    EXPECT_EQ(back.gameSpeed, 1.25f);
    EXPECT_EQ(back.cameraMode, 2);
    EXPECT_FALSE(back.ignoreFingerOnLanding);
    EXPECT_FALSE(back.ragdollAnimations);
}

TEST(GroupPreset, ConstantsByGroup) {
    TuningParameters t;
    // Set away from the defaults, so groups that use the tuning can be told from group B, which
    // brings its own 0.5, 0.25 and 1 and ignores these.
    t.boardRotationSpeed = 0.7f;
    t.boardRotationGrowth = 0.6f;
    t.maxBoardRotationSpeed = 2;
    for (const char* g : {"A", "C"}) {
        SCOPED_TRACE(g);
        GroupPreset p = GroupPreset::For(g);
        EXPECT_EQ(p.gravityY, -9.81f);
        EXPECT_EQ(p.SpinBase(t), 0.7f);
        EXPECT_EQ(p.SpinGrowth(t), 0.6f);
        EXPECT_EQ(p.SpinClamp(t), 2.0f);
        EXPECT_TRUE(p.trick1Flips);
        EXPECT_TRUE(p.fixedCoastDuration);
        EXPECT_EQ(p.coastDuration, 0.5f);
        EXPECT_FALSE(p.takeOffCoastTurnsBoard);
        EXPECT_TRUE(p.EasesLanding(1) && p.EasesLanding(5) && p.EasesLanding(12));
        EXPECT_FALSE(p.EasesLanding(2));
    }
    GroupPreset b = GroupPreset::For("B");
    EXPECT_EQ(b.gravityY, -9.0f);
    EXPECT_EQ(b.SpinBase(t), 0.5f);
    EXPECT_EQ(b.SpinGrowth(t), 0.25f);
    EXPECT_EQ(b.SpinClamp(t), 1.0f);
    EXPECT_FALSE(b.trick1Flips);
    EXPECT_FALSE(b.fixedCoastDuration);
    EXPECT_TRUE(b.takeOffCoastTurnsBoard);
    EXPECT_FALSE(b.EasesLanding(1));
    EXPECT_TRUE(b.EasesLanding(5) && b.EasesLanding(12));
    // The match is exact and minds the case. An unknown name does not turn into the default group
    // C: it takes its spin from the tuning, as A and C do, but shares the flip, coast and landing
    // settings of group B.
    for (const char* g : {"", "D", "c", "AB"}) {
        SCOPED_TRACE(g);
        GroupPreset p = GroupPreset::For(g);
        EXPECT_EQ(p.gravityY, -9.81f);
        EXPECT_EQ(p.SpinBase(t), 0.7f);
        EXPECT_FALSE(p.trick1Flips);
        EXPECT_FALSE(p.fixedCoastDuration);
        EXPECT_TRUE(p.takeOffCoastTurnsBoard);
        EXPECT_FALSE(p.EasesLanding(1));
        EXPECT_FALSE(p.EasesLanding(0));
        EXPECT_TRUE(p.EasesLanding(5));
    }
    EXPECT_EQ(GroupPreset::kExperimentName, "gameplay_tweak");
    EXPECT_EQ(GroupPreset::kDefaultGroup, "C");
}

}  // namespace
