// deps: engine_anim
// The animator's per-frame cost for one skater: ~20 parameters, 3 layers,
// 25 keyed bones, a blend state and cross-fades, with and without writing the
// pose into the model's transforms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// The position of a name does two jobs: KeyedClip uses it as the offset that sets a bone's motion
// apart, and BM_AnimatorSkaterFrameApplyPose builds its model from the same names, so tracks and
// transforms agree. If the count changes, the literal 25 in KeyedClip's loop must change with it.
const char* kBones[25] = {"head",          "neck",         "spine",        "spine1",      "spine2",
                          "hips",          "leftShoulder", "leftArm",      "leftForeArm", "leftHand",
                          "rightShoulder", "rightArm",     "rightForeArm", "rightHand",   "leftThigh",
                          "leftShin",      "leftFoot",     "leftToe",      "leftToeEnd",  "rightThigh",
                          "rightShin",     "rightFoot",    "rightToe",     "rightToeEnd", "board"};

// Every bone keyed at 30 frames per second with position and rotation.
AnimClip KeyedClip(const std::string& name, float length, bool loop, float phase) {
    AnimClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    // One key more than there are intervals, so the first key falls on 0 and the last on length:
    // 1.0 s gives 31 keys, 0.5 s gives 16. length must be at least 1/30 s, or keys is 1 and the
    // time below becomes zero divided by zero.
    int keys = static_cast<int>(length * 30) + 1;
    for (int b = 0; b < 25; ++b) {
        BoneTrack t;
        t.bone = kBones[b];
        for (int k = 0; k < keys; ++k) {
            float time = length * k / (keys - 1);
            // Both the clip's phase and the bone's index shift the sine, so clips differ from one
            // another at the same moment and a cross-fade has unequal poses to mix.
            float s = std::sin(phase + time * 6 + b);
            t.position.push_back({time, {0.01f * s, 0.1f * b, 0.02f * s}});
            t.rotation.push_back({time, Quaternion::Euler(20 * s, 10 * b, 5 * s)});
        }
        c.tracks.push_back(std::move(t));
    }
    return c;
}

std::shared_ptr<AnimatorController> SkaterController() {
    auto c = std::make_shared<AnimatorController>();
    for (const char* t : {"dropIn", "idle", "saveMe", "landed", "handPlant", "grind", "grindEnd", "startGame",
                          "triggerChristAir", "triggerSuperman"})
        c->AddParameter(t, AnimParamType::Trigger);
    c->AddParameter("crouch", AnimParamType::Bool).AddParameter("held", AnimParamType::Bool);
    c->AddParameter("trick", AnimParamType::Int).AddParameter("Random", AnimParamType::Int);
    for (const char* f : {"idleState", "lookDirection", "direction", "grindDirection", "speed", "lean"})
        c->AddParameter(f, AnimParamType::Float);
    float phase = 0;
    for (const char* clip : {"Idle", "Ride", "Crouch", "LookLeft", "LookRight", "ChristAirStart",
                             "ChristAirMiddle", "ChristAirEnd", "HandPlant", "Grind", "ArmsA", "ArmsB"}) {
        std::string n = clip;
        // Clips with Start or End in their name, and HandPlant, play once; the rest loop.
        // ChristAirMiddle therefore loops, while the one-shots around it are left by exit time.
        bool loop =
            n.find("Start") == std::string::npos && n.find("End") == std::string::npos && n != "HandPlant";
        c->AddClip(KeyedClip(n, n.find("Middle") != std::string::npos ? 0.5f : 1.0f, loop, phase += 0.7f));
    }
    // base is not used again after the next AddLayer, and ride stays inside its own block, so the
    // setup does not rely on these references surviving later additions.
    AnimLayerDef& base = c->AddLayer("Base");
    base.AddState("Idle", "Idle").AddTransition("Ride").When("dropIn").Duration(0.2f);
    {
        AnimStateDef& ride = base.AddState("Ride");
        // GameFrame drives lookDirection with a sine between -1 and 1, so both halves of this
        // blend get exercised.
        ride.Blend("lookDirection", {{"LookLeft", -1}, {"Ride", 0}, {"LookRight", 1}});
        ride.AddTransition("Crouch").When("crouch").Duration(0.15f);
        ride.AddTransition("ChristAirStart").When("triggerChristAir").Duration(0.1f);
    }
    base.AddState("Crouch", "Crouch")
        .AddTransition("Ride")
        .When("crouch", ConditionMode::IfNot)
        .Duration(0.15f);
    base.AddState("ChristAirStart", "ChristAirStart")
        .AddTransition("ChristAirMiddle")
        .ExitTime(1)
        .Duration(0.05f);
    // This transition is held back while trick is 7. GameFrame sets 7 together with the trigger
    // and puts 0 back 40 frames later, which opens it.
    base.AddState("ChristAirMiddle", "ChristAirMiddle")
        .AddTransition("ChristAirEnd")
        .When("trick", ConditionMode::NotEqual, 7)
        .Duration(0.05f);
    base.AddState("ChristAirEnd", "ChristAirEnd").AddTransition("Ride").ExitTime(0.9f).Duration(0.1f);
    base.AddState("HandPlant", "HandPlant").AddTransition("Ride").ExitTime(1).Duration(0.2f);
    base.AddState("Grind", "Grind").AddTransition("Ride").When("grindEnd").Duration(0.2f);
    base.AddAnyStateTransition("HandPlant").When("handPlant").Duration(0.1f);
    base.AddAnyStateTransition("Grind").When("grind").Duration(0.1f);
    base.AddAnyStateTransition("Idle").When("startGame").Duration(0.1f);
    c->AddLayer("Skater1", 1).AddState("Ride", "Ride");
    // Random alone moves this layer. GameFrame flips it every 45 frames (0.75 s), so a 0.3 s
    // cross-fade, 18 frames, has time to finish before the opposite one is asked for.
    AnimLayerDef& arms = c->AddLayer("Arms", 0.5f);
    arms.AddState("ArmsA", "ArmsA")
        .AddTransition("ArmsB")
        .When("Random", ConditionMode::Equals, 1)
        .Duration(0.3f);
    arms.AddState("ArmsB", "ArmsB")
        .AddTransition("ArmsA")
        .When("Random", ConditionMode::Equals, 0)
        .Duration(0.3f);
    return c;
}

// What the board controller feeds the animator every frame, with a trick every
// second and a hand plant every three.
void GameFrame(AnimatorInstance& a, int frame) {
    const float dt = 1.0f / 60.0f;
    // A full swing takes about 126 frames (2 pi / 0.05), some 2.1 s. With the limit of 0.6 below,
    // crouch is true for frames 13 to 49 of the first swing and false for the rest of it.
    float s = std::sin(frame * 0.05f);
    a.SetBool("crouch", s > 0.6f);
    a.SetFloat("lookDirection", s, 0.3f, dt);
    a.SetFloat("direction", s > 0 ? 1.0f : -1.0f);
    a.SetFloat("idleState", 0);
    a.SetInteger("Random", (frame / 45) % 2);
    if (frame % 60 == 0) {
        a.SetInteger("trick", 7);
        a.SetTrigger("triggerChristAir");
    }
    if (frame % 60 == 40) a.SetInteger("trick", 0);
    // Frame 100 of 180 is also frame 40 of a 60-frame trick second, so the hand plant is triggered
    // in the same frame that trick returns to 0.
    if (frame % 180 == 100) a.SetTrigger("handPlant");
    if (frame % 60 == 1) a.SetTrigger("dropIn");
}

void BM_AnimatorSkaterFrame(benchmark::State& state) {
    AnimatorInstance a(SkaterController());
    a.SetCallLogCapacity(0);
    a.SetTrigger("dropIn");
    long entries = 0;  // proof the machines really move while measured
    a.AddStateEnterListener([&entries](int, const std::string&) { ++entries; });
    int frame = 0;
    for (auto _ : state) {
        GameFrame(a, frame++);
        a.Update(1.0f / 60.0f);
        benchmark::DoNotOptimize(a.pose().rotations.data());
    }
    state.counters["bones"] = static_cast<double>(a.skeleton().size());
    // Per second of game time, not of the clock: 30 entries in 600 frames are 10 s of play and
    // give 3. A run without frames reports 0.
    state.counters["entries/s"] = frame ? 60.0 * static_cast<double>(entries) / frame : 0;
    state.counters["layers"] = a.layerCount();
}
BENCHMARK(BM_AnimatorSkaterFrame);

// The same with the call log on (its default) and the pose written into a
// 25-transform model, as the component does in the frame loop.
void BM_AnimatorSkaterFrameApplyPose(benchmark::State& state) {
    Scene scene;
    GameObject* model = scene.CreateObject("Skater");
    GameObject* parent = model;
    // Each bone becomes the child of the one before it, a single chain 25 deep, and parent ends at
    // the last name, board, whose rotation the loop reads back.
    for (const char* b : kBones) parent = scene.CreateObject(b, parent);
    AnimatorInstance a(SkaterController());
    a.BindHierarchy(model->transform());
    int frame = 0;
    for (auto _ : state) {
        GameFrame(a, frame++);
        a.Update(1.0f / 60.0f);
        a.ApplyPose();
        benchmark::DoNotOptimize(parent->transform().localRotation());
    }
    state.counters["bound"] = static_cast<double>(a.BoundBoneCount());
}
BENCHMARK(BM_AnimatorSkaterFrameApplyPose);

}  // namespace

BENCHMARK_MAIN();
