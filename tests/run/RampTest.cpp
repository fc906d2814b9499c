// Ramp and lane queries: profile switching, box and spawn choices with their ties.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Json.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "run/Ramp.h"
#include "run/RampBuilder.h"

using engine::BoxCollider2D;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Boxes are given as [min, max] corners.
RampBox Box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y1}};
}

// Builds a lane with a flat floor from x -5 to 5 and sides rising to y 2 at x -6 and 6. The depth
// is passed in, so lanes made here differ in depth and in whether they have a profile B, while the
// start, edges and boxes are the same for each.
RampLaneDesc Lane(float depth, bool withB) {
    RampLaneDesc l;
    l.depth = depth;
    l.profile = {{-6, 2}, {-5, 0}, {5, 0}, {6, 2}};
    // Profile B sits one unit deeper than the lane, so Depth() reveals which profile is in use:
    // for the lane at depth 0 it gives 0 on the main profile and 1 on B. Its floor is also
    // narrower, -4 to 4.
    if (withB)
        l.profileB = RampProfileDesc{depth + 1, engine::Color::white(), {{-6, 2}, {-4, 0}, {4, 0}, {6, 2}}};
    l.start = {5.5f, 2.35f};
    l.edges = {{-6, 2}, {6, 2}};
    l.cameraBounds = {Box(-2, 1, 2, 5)};
    l.rampBounds = {Box(-6, 0, 6, 12)};
    return l;
}

// Lane 0 has no profile B while lanes 1 and 2 do, which gives the swap tests both kinds. The two
// spawn areas mirror each other around x 0 and don't overlap, so a spawn point's x tells which of
// them it came from.
RampDescription ThreeLanes() {
    RampDescription d;
    d.name = "TestRamp";
    d.laneChangeHeight = 2.8f;
    d.lanes = {Lane(-2, false), Lane(0, true), Lane(2, true)};
    d.spawnAreas = {Box(-5, 3, -4, 6), Box(4, 3, 5, 6)};
    return d;
}

// Fixture with a freshly built three-lane ramp and a record of the log lines. The log sink writes
// into this object, so it has to be taken out again before the fixture goes away; TearDown does
// that.
struct RampTest : ::testing::Test {
    engine::Scene scene;
    Ramp* ramp = nullptr;
    std::vector<std::string> log;
    engine::Log::Sink previous;

    // The sink goes in before Build, so lines logged while building are recorded too. If Build
    // returns null, the fatal assertion makes gtest skip the test body, so the tests can use ramp
    // without checking it.
    void SetUp() override {
        previous = engine::Log::SetSink([this](std::string_view line) { log.emplace_back(line); });
        ramp = RampBuilder::Build(scene, ThreeLanes(), nullptr, {.meshes = false});
        ASSERT_NE(ramp, nullptr);
    }
    void TearDown() override {
        engine::Log::SetSink(previous);
        engine::Layers::ResetNames();
    }
    // Dereferences without a check. GetLane gives null for a destroyed lane, so such a lane has to
    // be looked at through GetLane itself.
    RampLane& L(int i) { return *ramp->GetLane(i); }
    // Main profile and profile B of a lane as "AB", "A-", "-B" or "--".
    std::string State(int i) {
        // The length of the result says whether a profile B collider exists: "-" is a lane without
        // one and its main profile off, "--" a lane with both off. Destroying the B collider
        // therefore shortens the string.
        std::string s = L(i).ProfileActive() ? "A" : "-";
        if (L(i).profileColliderB) s += L(i).ProfileBActive() ? "B" : "-";
        return s;
    }
    // The box is added switched off, so the queries have to find it through its position and size
    // and not through an enabled collider. Order in the list matters to the callers, because ties
    // go to the earlier box.
    BoxCollider2D* AddBox(std::vector<engine::Ref<BoxCollider2D>>& list, Vector2 centre, Vector2 size,
                          float z = 0) {
        GameObject* go = scene.CreateObject("Box");
        go->transform().setPosition({centre.x, centre.y, z});
        auto* b = go->AddComponent<BoxCollider2D>();
        b->setSize(size);
        b->SetEnabled(false);
        list.push_back(b);
        return b;
    }
};

TEST_F(RampTest, BuiltRampStartsOnTheMiddleLaneWithMainProfiles) {
    EXPECT_EQ(ramp->laneCount(), 3);
    EXPECT_EQ(ramp->MiddleLane(), 1);
    EXPECT_EQ(State(0), "-");
    EXPECT_EQ(State(1), "A-");
    EXPECT_EQ(State(2), "--");
    EXPECT_FLOAT_EQ(ramp->LaneChangeHeightY(), 2.8f);
    // The starting point takes x and y from the lane's start and z from its depth, here 2. Index 7
    // has no lane and gives the zero vector.
    Vector3 start = ramp->GetStartingPoint(2);
    EXPECT_FLOAT_EQ(start.x, 5.5f);
    EXPECT_FLOAT_EQ(start.y, 2.35f);
    EXPECT_FLOAT_EQ(start.z, 2);
    EXPECT_EQ(ramp->GetStartingPoint(7), Vector3::zero());
}

TEST_F(RampTest, MiddleLaneOfOneTwoThreeAndFourLanes) {
    // The expected values follow (count - 1) / 2 in whole numbers, so four lanes give 1, the lower
    // of the two middle ones. The lane entries stay empty, since just their number counts here.
    for (auto [count, middle] : {std::pair{1, 0}, {2, 0}, {3, 1}, {4, 1}}) {
        Ramp r;
        r.lanes.resize(static_cast<size_t>(count));
        EXPECT_EQ(r.MiddleLane(), middle) << count;
    }
}

TEST_F(RampTest, SwapProfileTogglesAndIgnoresLanesWithoutB) {
    // Lane 0 isn't the middle lane, so its main profile starts off. It is turned on by hand so
    // that an unwanted swap would show as "-".
    L(0).profileCollider->SetActive(true);
    L(0).SwapProfile();  // no profile B: nothing happens
    EXPECT_EQ(State(0), "A");
    L(0).InitProfile();
    EXPECT_EQ(State(0), "A");

    L(1).SwapProfile();
    EXPECT_EQ(State(1), "-B");
    EXPECT_FLOAT_EQ(L(1).Depth(), 1);  // profile B's own depth
    L(1).SwapProfile();
    EXPECT_EQ(State(1), "A-");
    EXPECT_FLOAT_EQ(L(1).Depth(), 0);
    // From neither active, a swap turns the main profile on.
    L(2).SwapProfile();
    EXPECT_EQ(State(2), "A-");
}

TEST_F(RampTest, SwitchLaneResetsTargetButLeavesOthersProfileB) {
    L(1).SwapProfile();  // middle lane rides profile B
    ramp->SwitchLane(2);
    // Leaving lane 1 turns only its main profile off: its profile B stays on.
    EXPECT_EQ(State(1), "-B");
    EXPECT_EQ(State(2), "A-");
    EXPECT_EQ(State(0), "-");
    ASSERT_FALSE(log.empty());
    // Checking the last line means that nothing else may be logged after the lane switch message.
    EXPECT_EQ(log.back(), "SwitchLane _lane:2");

    // Back to lane 1: its main profile was off, so it is reset to it first.
    ramp->SwitchLane(1);
    EXPECT_EQ(State(1), "A-");
    EXPECT_EQ(State(2), "--");

    // A target whose main profile is already on is not reset: its B stays.
    L(1).profileColliderB->SetActive(true);
    ramp->SwitchLane(1);
    EXPECT_EQ(State(1), "AB");
}

// Init differs from SwitchLane in how it treats profile B: a lane riding B ends as "--" here,
// where SwitchLane would have left it at "-B".
TEST_F(RampTest, InitResetsEveryLaneAndEnablesOnlyTheChosenOne) {
    L(1).SwapProfile();
    L(2).profileColliderB->SetActive(true);
    ramp->Init(0);
    EXPECT_EQ(State(0), "A");
    EXPECT_EQ(State(1), "--");
    EXPECT_EQ(State(2), "--");
}

TEST_F(RampTest, DestroyedLaneObjectsAreSkipped) {
    // The lane's reference to the destroyed collider must read as null afterwards. The swap then
    // has no B to go to and leaves the main profile alone, as on a lane built without one.
    scene.DestroyImmediate(L(1).profileColliderB.get());
    scene.DestroyImmediate(ramp->GetLane(2)->gameObject());
    L(1).SwapProfile();
    ramp->Init(1);
    // The target lane is gone, yet lane 1 is still left: its main profile, on since Init(1), goes
    // off and its state reads "-".
    ramp->SwitchLane(2);
    EXPECT_EQ(ramp->GetLane(2), nullptr);
    EXPECT_EQ(State(1), "-");
    EXPECT_EQ(ramp->GetClosestCameraBounds({0, 0}, 2), nullptr);
}

TEST_F(RampTest, ClosestBoxPrefersContainingBoxAndEarlierOnTies) {
    Ramp r;
    RampLane* lane = scene.CreateObject("Lane")->AddComponent<RampLane>();
    r.lanes.push_back(lane);
    EXPECT_EQ(r.GetClosestCameraBounds({0, 0}, 0), nullptr);  // no boxes
    EXPECT_EQ(r.GetClosestRampBounds({0, 0}, 3), nullptr);    // no lane

    // A big box holding the point, and a small one whose centre is nearer.
    BoxCollider2D* big = AddBox(lane->cameraBounds, {0, 0}, {10, 10});
    BoxCollider2D* small = AddBox(lane->cameraBounds, {4.2f, 0}, {0.2f, 0.2f});
    EXPECT_EQ(r.GetClosestCameraBounds({4, 0}, 0), big);
    (void)small;

    // Two boxes at the same distance: the first wins; a nearer later one takes over.
    BoxCollider2D* left = AddBox(lane->rampBounds, {-3, 0}, {2, 2});
    BoxCollider2D* right = AddBox(lane->rampBounds, {3, 0}, {2, 2});
    EXPECT_EQ(r.GetClosestRampBounds({0, 0}, 0), left);
    EXPECT_EQ(r.GetClosestRampBounds({0.5f, 5}, 0), right);
    // Both containing the point (distance 0 each): the earlier one.
    BoxCollider2D* overlap = AddBox(lane->rampBounds, {-3, 0}, {4, 4});
    EXPECT_EQ(r.GetClosestRampBounds({-3, 0}, 0), left);
    (void)overlap;
}

TEST_F(RampTest, FurthestSpawnBoxTiesKeepTheFirstAndZeroMeansNone) {
    Ramp r;
    EXPECT_EQ(r.GetFurthestSpawnPos({1, 2, 3}), Vector2::zero());
    AddBox(r.pickupSpawnAreas, {-4, 3}, {1, 1});
    AddBox(r.pickupSpawnAreas, {4, 3}, {1, 1});
    // Both centres are 5 away (4 across, 3 up), and the first is kept. From (-1, 3) the distances
    // are 3 and 5, so the right box wins. The result is the centre of the chosen box.
    EXPECT_EQ(r.GetFurthestSpawnPos({0, 0, 0}), Vector2(-4, 3));  // equal distances
    EXPECT_EQ(r.GetFurthestSpawnPos({-1, 3, 0}), Vector2(4, 3));
    // Depth counts: a box straight behind the player is farther by its z.
    Ramp deep;
    // The boxes share x and y and differ in z alone. If depth were ignored, both would be at
    // distance 0 and the answer would be (0, 0), as in the last case below.
    AddBox(deep.pickupSpawnAreas, {0, 3}, {1, 1}, 0);
    AddBox(deep.pickupSpawnAreas, {0, 3}, {1, 1}, 5);
    EXPECT_EQ(deep.GetFurthestSpawnPos({0, 3, 0}), Vector2(0, 3));
    // Every box at distance 0 from the player: (0, 0).
    Ramp one;
    AddBox(one.pickupSpawnAreas, {2, 3}, {1, 1});
    EXPECT_EQ(one.GetFurthestSpawnPos({2, 3, 0}), Vector2::zero());
}

TEST_F(RampTest, RandomSpawnPositionsFallInsideTheBoxesAndUseBoth) {
    // The fixed seed makes the draws repeatable. An even choice puts about 100 of the 200 points
    // in each box, so the limit of 60 leaves wide room while still catching a choice that favours
    // one box strongly.
    engine::Random random(42);
    int left = 0, right = 0;
    for (int i = 0; i < 200; ++i) {
        Vector2 p = ramp->GetRandomSpawnPos(random);
        bool inLeft = p.x >= -5 && p.x <= -4 && p.y >= 3 && p.y <= 6;
        bool inRight = p.x >= 4 && p.x <= 5 && p.y >= 3 && p.y <= 6;
        ASSERT_TRUE(inLeft || inRight) << p.x << "," << p.y;
        left += inLeft;
        right += inRight;
    }
    EXPECT_GT(left, 60);
    EXPECT_GT(right, 60);
    // The same seed gives the same points.
    engine::Random a(7), b(7);
    EXPECT_EQ(ramp->GetRandomSpawnPos(a), ramp->GetRandomSpawnPos(b));
}

TEST_F(RampTest, ClosestEdgeOfTheLane) {
    Vector3 e;
    // The edges are at x -6 and 6. From x 3 they are 9 and 3 away, from -0.5 they are 5.5 and 6.5
    // away. Index 9 has no lane, so the call returns false.
    ASSERT_TRUE(ramp->GetClosestEdge({3, 5}, 1, e));
    EXPECT_FLOAT_EQ(e.x, 6);
    ASSERT_TRUE(ramp->GetClosestEdge({-0.5f, 0}, 1, e));
    EXPECT_FLOAT_EQ(e.x, -6);
    EXPECT_FALSE(ramp->GetClosestEdge({0, 0}, 9, e));
}

}  // namespace

namespace {

using Vantor::Core::Json;

// Also the base text for the refusal cases, which search it for exact pieces. Changing even a
// space here can stop a case from finding its piece. Profile B leaves out depth and color on
// purpose, so that the defaults can be checked.
const char* kMinimal = R"({"laneChangeHeight": 2.8,
  "lanes": [{"depth": 1.5, "color": "#ff0000", "profile": [[-6, 2], [0, 0], [6, 2]],
             "profileB": {"points": [[-6, 2], [0, -0.5], [6, 2]]},
             "start": [-5.8, 2.35], "edges": [[-6, 2], [6, 2]],
             "cameraBounds": [[-2, 1, 2, 5]], "rampBounds": [[-6, 0, 6, 12]]}],
  "spawnAreas": [[-5, 3, -4, 6]],
  "zones": [{"layer": "LaneStay", "box": [4, 2, 6, 5]}],
  "walls": [[[-6.05, 2.02], [-6.05, 60]]]})";

TEST(RampDescription, ParsesTheFileFormat) {
    std::string error;
    auto d = RampDescription::Parse(Json::Deserialize(kMinimal), "Mini", &error);
    // Has to stop the test on failure, because the lines below dereference the result.
    ASSERT_TRUE(d) << error;
    ASSERT_EQ(d->lanes.size(), 1u);
    const RampLaneDesc& l = d->lanes[0];
    EXPECT_FLOAT_EQ(l.depth, 1.5f);
    EXPECT_EQ(l.color, engine::Color(1, 0, 0, 1));
    ASSERT_TRUE(l.profileB);
    EXPECT_FLOAT_EQ(l.profileB->depth, 1.5f);  // defaults to the lane's depth and colour
    EXPECT_EQ(l.profileB->color, l.color);
    EXPECT_EQ(l.profileB->points[1], Vector2(0, -0.5f));
    EXPECT_EQ(l.start, Vector2(-5.8f, 2.35f));
    EXPECT_EQ(l.rampBounds[0].max, Vector2(6, 12));
    EXPECT_EQ(d->zones[0].layer, "LaneStay");
    EXPECT_EQ(d->walls[0].to, Vector2(-6.05f, 60));
    EXPECT_FLOAT_EQ(d->laneChangeHeight, 2.8f);
    EXPECT_FLOAT_EQ(d->laneWidth, 2);  // optional keys keep their defaults
}

TEST(RampDescription, RefusesWhatTheRunCannotUse) {
    struct Case {
        // Each case changes one piece of a valid text, so the refusal has a single cause. Where a
        // key is removed, its comma goes too, which keeps the rest valid JSON.
        const char* from;  // replaced in the minimal file
        const char* to;
        const char* reason;
    } cases[] = {
        {R"("laneChangeHeight": 2.8,)", "", "laneChangeHeight"},
        {R"("spawnAreas": [[-5, 3, -4, 6]],)", "", "spawn box"},
        {R"("cameraBounds": [[-2, 1, 2, 5]], )", "", "camera box"},
        {R"("rampBounds": [[-6, 0, 6, 12]])", R"("rampBounds": [])", "ramp box"},
        {R"("profile": [[-6, 2], [0, 0], [6, 2]])", R"("profile": [[-6, 2]])", "two points"},
        {R"("layer": "LaneStay")", R"("layer": "Ramp")", "not a zone layer"},
        {R"([[-5, 3, -4, 6]])", R"([[-4, 3, -5, 6]])", "max below min"},
        {R"("start": [-5.8, 2.35])", R"("start": [-5.8])", "start"},
        {R"("color": "#ff0000")", R"("color": "red")", "color"},
    };
    for (const Case& c : cases) {
        std::string text = kMinimal;
        size_t at = text.find(c.from);
        // Without this stop, replace would be called with npos and throw std::out_of_range.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::strlen(c.from), c.to);
        std::string error;
        EXPECT_FALSE(RampDescription::Parse(Json::Deserialize(text), "Mini", &error)) << c.reason;
        // The message has to name the expected cause, so a refusal for some other reason doesn't
        // pass.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(RampDescription::Load("NoSuchPlace", &error));
    EXPECT_NE(error.find("Ramps/NoSuchPlace.json"), std::string::npos) << error;
}

TEST(RampDescription, BuilderRefusesAnUnusableDescriptionWithALogLine) {
    engine::Scene scene;
    std::vector<std::string> log;
    // The lambda holds the local log by reference, so the earlier sink is put back before log goes
    // out of scope.
    auto previous = engine::Log::SetSink([&](std::string_view line) { log.emplace_back(line); });
    RampDescription d;
    d.name = "Empty";
    // The description has a name and no lanes. Build reports this by returning null and logging
    // exactly one line.
    EXPECT_EQ(RampBuilder::Build(scene, d), nullptr);
    engine::Log::SetSink(previous);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("at least one lane"), std::string::npos) << log[0];
    engine::Layers::ResetNames();
}

}  // namespace
