/*
 * Checks how animation controllers and clips are read from JSON under a root folder, and that the
 * result drives an AnimatorInstance. The fixture writes a controller and one separate clip into a
 * temporary folder and points the static AnimAssets root there, restoring it afterwards. One test
 * then plays the loaded controller through its transitions, blend and events. The others feed in
 * names and JSON that must be rejected, and check both the null result and the reported reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/anim/AnimAssets.h"
#include "engine/anim/AnimatorInstance.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The Crouch state uses clip Kneel, which the clips list lacks, so loading has to fetch it from
// the Anim folder. The skeleton likewise omits hips, which only a clip track names. Position and
// euler keys start with their time: [1, 0, 2, 0] puts the bone at y = 2 at 1 s.
const char* kController = R"({
  "parameters": [
    {"name": "handPlant", "type": "trigger"},
    {"name": "crouch", "type": "bool", "default": true},
    {"name": "trick", "type": "int"},
    {"name": "direction", "type": "float", "default": -1}
  ],
  "skeleton": ["root", {"name": "head", "position": [0, 1.7, 0]}],
  "clips": [
    {"name": "Ride", "length": 1, "loop": true,
     "bones": {"hips": {"position": [[0, 0, 1, 0], [1, 0, 2, 0]], "euler": [[0, 0, 0, 0], [1, 0, 90, 0]]}}},
    {"name": "HandPlant", "length": 0.8,
     "events": [{"time": 0.8, "function": "HandPlantFinished", "string": "s", "float": 2.5, "int": 3}]},
    {"name": "LookLeft", "length": 1, "loop": true},
    {"name": "LookRight", "length": 1, "loop": true}
  ],
  "layers": [
    {"name": "Base", "default": "Ride",
     "states": [
       {"name": "Ride", "clip": "Ride",
        "transitions": [{"to": "Look", "conditions": [{"parameter": "trick", "op": "==", "value": 4}], "duration": 0}]},
       {"name": "HandPlant", "clip": "HandPlant", "speed": 2,
        "transitions": [{"to": "Ride", "exitTime": 1, "duration": 0.1}]},
       {"name": "Look", "blend": {"parameter": "direction",
                                 "children": [{"clip": "LookLeft", "threshold": -1}, {"clip": "LookRight", "threshold": 1}]},
        "transitions": [{"to": "Crouch", "conditions": [{"parameter": "crouch", "value": false}], "duration": 0}]},
       {"name": "Crouch", "clip": "Kneel"}
     ],
     "anyState": [{"to": "HandPlant", "conditions": [{"parameter": "handPlant"}], "duration": 0}]},
    {"name": "Skater1", "weight": 0, "states": [{"name": "Empty"}]}
  ]
})";

// Rotation keys are time followed by x, y, z, w. 0.7071068 is the sine and cosine of 45 degrees,
// so the second key is a quarter turn about x.
const char* kKneel = R"({"name": "Kneel", "length": 0.5, "loop": true,
  "bones": {"hips": {"rotation": [[0, 0, 0, 0, 1], [0.5, 0.7071068, 0, 0, 0.7071068]]}}})";

struct AnimAssetFiles : ::testing::Test {
    fs::path root;
    std::string previousRoot;
    void SetUp() override {
        previousRoot = AnimAssets::Root();
        // Process id and test name together keep test processes running side by side out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("anim_assets_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "AnimController");
        fs::create_directories(root / "Anim");
        Write("AnimController/Skater.json", kController);
        Write("Anim/Kneel.json", kKneel);
        AnimAssets::SetRoot(root.string());
    }
    void TearDown() override {
        // The root is static, so without this later tests would look in the folder deleted on the
        // next line.
        AnimAssets::SetRoot(previousRoot);
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
};

}  // namespace

TEST_F(AnimAssetFiles, ControllerFileLoadsAndRuns) {
    auto c = AnimAssets::LoadController("AnimController/Skater");
    ASSERT_NE(c, nullptr);
    // The name works with or without its folder prefix, and both forms must reach the same cached
    // object, hence the pointer comparison.
    EXPECT_EQ(AnimAssets::LoadController("Skater"), c) << "cached and shared";
    ASSERT_EQ(c->layers.size(), 2u);
    EXPECT_GE(c->FindClip("Kneel"), 0) << "pulled in from Anim/";

    AnimatorInstance a;
    ASSERT_TRUE(a.SetController("AnimController/Skater"));
    // Parameters start at the defaults from the file. crouch being true matters later: it holds
    // the animator in Look until the test clears it.
    EXPECT_TRUE(a.GetBool("crouch"));
    EXPECT_FLOAT_EQ(a.GetFloat("direction"), -1);
    EXPECT_EQ(a.GetCurrentClipName(), "Ride");
    EXPECT_GE(a.FindBone("root"), 0);
    EXPECT_FLOAT_EQ(a.pose().positions[a.FindBone("head")].y, 1.7f) << "declared rest pose";

    a.Update(0.5f);
    // Half way between the keys at 0 s and 1 s: y goes from 1 to 2, giving 1.5, and the turn about
    // y from 0 to 90 degrees, giving 45.
    EXPECT_NEAR(a.pose().positions[a.FindBone("hips")].y, 1.5f, 1e-4);
    EXPECT_NEAR(Quaternion::Angle(a.pose().rotations[a.FindBone("hips")], Quaternion::Euler(0, 45, 0)), 0,
                0.01f);

    // Int condition into a blend, then a bool condition out of it.
    a.SetInteger("trick", 4);
    // A zero step still evaluates transitions, and with duration 0 the new state is current as
    // soon as the call returns.
    a.Update(0);
    EXPECT_EQ(a.GetCurrentStateName(), "Look");
    EXPECT_EQ(a.GetCurrentClipName(), "LookLeft");
    a.SetFloat("direction", 0.6f);
    // No update is needed for this. 0.6 lies 0.4 from LookRight's threshold of 1 but 1.6 from
    // LookLeft's at -1, so the reported clip switches.
    EXPECT_EQ(a.GetCurrentClipName(), "LookRight");
    a.SetBool("crouch", false);
    a.Update(0);
    EXPECT_EQ(a.GetCurrentClipName(), "Kneel");

    // Any-state trigger, a sped-up clip with an event at its end, exit time back.
    AnimationEvent got;
    int events = 0;
    a.AddEventListener([&](const AnimationEvent& e) {
        got = e;
        ++events;
    });
    // Crouch has no transitions of its own, so only the any-state one can leave it.
    a.SetTrigger("handPlant");
    a.Update(0);
    EXPECT_EQ(a.GetCurrentStateName(), "HandPlant");
    a.Update(0.3f);
    // 0.3 s at speed 2 is 0.6 s of clip, still short of the event at 0.8 s.
    EXPECT_EQ(events, 0);
    a.Update(0.11f);  // 0.82 s of clip at speed 2
    ASSERT_EQ(events, 1);
    EXPECT_EQ(got.function, "HandPlantFinished");
    EXPECT_EQ(got.stringParameter, "s");
    EXPECT_FLOAT_EQ(got.floatParameter, 2.5f);
    EXPECT_EQ(got.intParameter, 3);
    EXPECT_EQ(got.clip, "HandPlant");
    EXPECT_EQ(got.state, "HandPlant");
    // Exit time 1 means the end of the 0.8 s clip, which this frame passed. The fade to Ride takes
    // 0.1 s and has only just begun, so HandPlant is still current and Ride is next.
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.GetNextStateName(), "Ride");
}

TEST_F(AnimAssetFiles, MissingAndUnsafeNamesAreRefused) {
    LogCapture log;
    EXPECT_EQ(AnimAssets::LoadController("AnimController/Nope"), nullptr);
    EXPECT_TRUE(log.Contains("cannot read"));
    // A parent step or a subfolder in the name is refused, even where the last part matches a real
    // controller.
    EXPECT_EQ(AnimAssets::LoadController("../AnimController/Skater"), nullptr);
    EXPECT_EQ(AnimAssets::LoadController("AnimController/sub/Skater"), nullptr);
    EXPECT_EQ(AnimAssets::LoadClip("Anim/../../etc/passwd"), nullptr);
    // A missing file gives null as well, so the log text is what tells a refused name from an
    // unreadable one.
    EXPECT_TRUE(log.Contains("bad controller name"));
    EXPECT_TRUE(log.Contains("bad clip name"));

    AnimatorInstance a;
    // A failed load must report false and leave the animator without a controller.
    EXPECT_FALSE(a.SetController("Nope"));
    EXPECT_EQ(a.controller(), nullptr);
}

TEST_F(AnimAssetFiles, MalformedControllersNameTheirFault) {
    struct Case {
        const char* json;
        const char* fault;
    };
    // Each entry pairs a faulty controller with a fragment its error must contain. The "==" case
    // uses a float parameter; the same operator is accepted for the int parameter trick in
    // kController.
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"layers": 3})", "'layers' must be a list"},
        {R"({"parameters": [{"name": "x", "type": "vector"}], "layers": []})", "unknown type 'vector'"},
        {R"({"parameters": [{"name": "x", "type": "int"}, {"name": "x", "type": "int"}], "layers": []})",
         "duplicate parameter 'x'"},
        {R"({"clips": [{"name": "A"}], "layers": []})", "'length' is missing"},
        {R"({"clips": [{"name": "A", "length": 1, "bones": {"b": {"position": [[0, 1]]}}}], "layers": []})",
         "not [t, x, y, z]"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "Gone"}]}]})", "unknown clip 'Gone'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "transitions": [{"to": "T"}]}]}]})",
         "unknown state 'T'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S",
             "transitions": [{"to": "S", "conditions": [{"parameter": "p"}]}]}]}]})",
         "unknown parameter 'p'"},
        {R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"name": "L", "states": [{"name": "S",
             "transitions": [{"to": "S", "conditions": [{"parameter": "f", "op": "==", "value": 1}]}]}]}]})",
         "does not apply to 'f'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S"}, {"name": "S"}]}]})", "duplicate state 'S'"},
        {R"({"layers": [{"name": "L", "default": "X", "states": [{"name": "S"}]}]})", "unknown state 'X'"},
    };
    for (const auto& k : cases) {
        std::string error;
        EXPECT_EQ(AnimAssets::ParseController(k.json, "T", &error, false), nullptr) << k.json;
        // Searching for a fragment leaves the rest of the message free to change.
        EXPECT_NE(error.find(k.fault), std::string::npos) << "got: " << error << "\nfor: " << k.json;
    }
    // The same fault, now reached through a file: the log has to name both the file and the clip,
    // and no Gone.json exists in the Anim folder to supply it.
    Write("AnimController/Broken.json",
          R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "Gone"}]}]})");
    LogCapture log;
    EXPECT_EQ(AnimAssets::LoadController("Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken.json"));
    EXPECT_TRUE(log.Contains("Gone"));
}
