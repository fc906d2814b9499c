/*
 * Builds a small trick state machine in code and steps an animator in fixed frames, so tests can
 * follow triggers, exit times and a held loop without asset files.
 */
#pragma once
// Controllers the animator tests share, built in code.
#include <memory>

#include "engine/anim/AnimController.h"
#include "engine/anim/AnimatorInstance.h"

namespace animtest {

// Idle -> ChristAirStart (trigger) -> ChristAirMiddle (loops while "held") ->
// ChristAirEnd -> Idle, plus an any-state "saveMe" and a 1D blend "Lean".
inline std::shared_ptr<engine::AnimatorController> TrickController() {
    using namespace engine;
    auto c = std::make_shared<AnimatorController>();
    c->name = "Tricks";
    c->AddParameter("triggerChristAir", AnimParamType::Trigger)
        .AddParameter("saveMe", AnimParamType::Trigger)
        .AddParameter("held", AnimParamType::Bool)
        .AddParameter("trick", AnimParamType::Int)
        .AddParameter("lookDirection", AnimParamType::Float, -1);
    // The clips carry no tracks or events; their lengths decide when the exit times below are
    // reached.
    c->AddClip("Idle", 1.0f, true);
    c->AddClip("ChristAirStart", 0.3f);
    c->AddClip("ChristAirMiddle", 0.5f, true);
    c->AddClip("ChristAirEnd", 0.4f);
    c->AddClip("SaveMe", 0.5f);
    c->AddClip("LeanLeft", 1.0f, true);
    c->AddClip("LeanRight", 2.0f, true);
    AnimLayerDef& base = c->AddLayer("Base");
    base.AddState("Idle", "Idle").AddTransition("ChristAirStart").When("triggerChristAir").Duration(0);
    base.AddState("ChristAirStart", "ChristAirStart")
        .AddTransition("ChristAirMiddle")
        .ExitTime(1)
        .Duration(0);
    // Leaves as soon as held is false, without waiting for the loop to finish, so a test has to
    // set held to stay here.
    base.AddState("ChristAirMiddle", "ChristAirMiddle")
        .AddTransition("ChristAirEnd")
        .When("held", ConditionMode::IfNot)
        .Duration(0);
    base.AddState("ChristAirEnd", "ChristAirEnd").AddTransition("Idle").ExitTime(1).Duration(0.1f);
    // Has no transition out, so an animator stays here until a test moves it.
    base.AddState("SaveMe", "SaveMe");
    // The children are listed with the higher threshold first; the parameter's default of -1 sits
    // exactly on LeanLeft.
    base.AddState("Lean").Blend("lookDirection", {{"LeanRight", 1}, {"LeanLeft", -1}});
    base.AddAnyStateTransition("SaveMe").When("saveMe").Duration(0);
    return c;
}

// Steps in 1/60 s frames for about `seconds`.
inline void Advance(engine::AnimatorInstance& a, float seconds, float dt = 1.0f / 60.0f) {
    // Adding 0.5 rounds to the nearest frame count. A quotient such as 17.99 would otherwise be
    // cut to 17 instead of giving 18.
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) a.Update(dt);
}

}  // namespace animtest
