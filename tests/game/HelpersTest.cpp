/*
 * Checks the static helpers of GameState against worked values: angles, easing, shuffling, ids,
 * text filtering and label filling are plain calls. The rotation and pop-up helpers act on an
 * object, so those tests build a small scene, and the pop-up is stepped frame by frame. No test
 * depends on another.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"
#include "game/GameState.h"

using engine::Vector2;
using engine::Vector3;

TEST(GameHelpers, SignedAngleBetweenIsCounterClockwisePositiveAndOppositeIsPlus180) {
    // Lengths do not count: (0, 2) points at 90 degrees and (-3, 3) at 135, giving +45. A zero
    // vector has no direction and must give 0.
    struct Case {
        Vector2 a, b;
        float angle;
    } cases[] = {
        {{1, 0}, {1, 0}, 0},    {{1, 0}, {-1, 0}, 180}, {{1, 0}, {0, 1}, 90},
        {{1, 0}, {0, -1}, -90}, {{0, 2}, {-3, 3}, 45},  {{0, 0}, {1, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(GameState::SignedAngleBetween(c.a, c.b), c.angle, 1e-3f) << c.a.x << "," << c.a.y;
    }
    // The axis decides the sign: x cross z is (0, -1, 0), which opposes +y and gives -90; the
    // flipped axis below gives +90.
    EXPECT_NEAR(GameState::SignedAngleBetween(Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)), -90,
                1e-3f);
    EXPECT_NEAR(GameState::SignedAngleBetween(Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, -1, 0)), 90,
                1e-3f);
    // Opposite vectors have a zero cross product, so no sign can be read from it; the result must
    // still be +180.
    EXPECT_NEAR(GameState::SignedAngleBetween(Vector3(0, 1, 0), Vector3(0, -1, 0), Vector3(0, 0, 1)), 180,
                1e-3f);
}

TEST(GameHelpers, EasingCurvesStartAndEndWhereTheyShould) {
    EXPECT_FLOAT_EQ(GameState::BounceEaseOut(0, 2, 10, 1), 2);
    EXPECT_NEAR(GameState::BounceEaseOut(1, 2, 10, 1), 12, 1e-4f);
    // Halfway falls in the second bounce, centred on 1.5/2.75 = 0.545454, hence the distance
    // 0.045454 and the base height 0.75.
    EXPECT_NEAR(GameState::BounceEaseOut(0.5f, 0, 1, 1), 7.5625f * 0.045454f * 0.045454f + 0.75f, 1e-4f);
    EXPECT_NEAR(GameState::BackEaseOut(0, 0, 1, 2, 1), 0, 1e-6f);
    EXPECT_NEAR(GameState::BackEaseOut(2, 0, 1, 2, 1), 1, 1e-6f);
    EXPECT_GT(GameState::BackEaseOut(1.6f, 0, 1, 2, 1), 1);  // overshoots
    // The last argument sets the strength of the overshoot, so 2 must rise higher than 1 at the
    // same moment.
    EXPECT_GT(GameState::BackEaseOut(1.6f, 0, 1, 2, 2), GameState::BackEaseOut(1.6f, 0, 1, 2, 1));
}

TEST(GameHelpers, RandomizeKeepsTheElementsAndReachesEveryOrder) {
    std::set<std::string> seen;
    // A fair shuffle would give the same order 200 times with a chance of only 2 to the power
    // -199, so a missing order means a broken shuffle.
    for (int i = 0; i < 200; ++i) seen.insert(GameState::Randomize("23"));
    EXPECT_EQ(seen, (std::set<std::string>{"23", "32"}));
    std::vector<int> items{1, 2, 3, 4, 5, 6};
    auto shuffled = GameState::Randomize(items);
    // The input is ascending, so sorting the result and comparing shows that nothing was lost or
    // repeated.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, items);
    EXPECT_TRUE(GameState::Randomize(std::vector<int>{}).empty());
}

TEST(GameHelpers, UserIdsAre33CharactersStartingWithA) {
    engine::LogCapture log;
    std::set<std::string> ids;
    for (int i = 0; i < 20; ++i) {
        std::string id = GameState::GenerateRandomUserId();
        ASSERT_EQ(id.size(), 33u);
        EXPECT_EQ(id[0], 'A');
        // The search starts at index 1 because the leading capital A is not in the lower-case hex
        // set.
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef", 1), std::string::npos) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_TRUE(log.Contains("(33 characters)"));
}

TEST(GameHelpers, RemoveNonAsciiCharactersDropsWholeCodePoints) {
    EXPECT_EQ(GameState::RemoveNonAsciiCharacters("Zoë Skate"), "Zo Skate");
    EXPECT_EQ(GameState::RemoveNonAsciiCharacters("滑板 board 🛹!"), " board !");
    EXPECT_EQ(GameState::RemoveNonAsciiCharacters("plain\tASCII~"), "plain\tASCII~");
    // The lone lead byte C3 is followed by a space, not a continuation byte: only the broken byte
    // goes and the space stays.
    EXPECT_EQ(GameState::RemoveNonAsciiCharacters("bad\xC3 byte\xFF"), "bad byte");
    EXPECT_EQ(GameState::RemoveNonAsciiCharacters(""), "");
}

TEST(GameHelpers, RotateObjectAroundPointMovesItOnTheCircleAndTurnsIt) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("Thing");
    obj->transform().setPosition({2, 0, 0});
    // The object starts 1 to the right of the centre (1, 0, 0), so 90 degrees about z puts it at
    // (1, 1, 0).
    GameState::rotateObjectAroundPointTo(obj, {1, 0, 0}, {0, 0, 1}, 90);
    Vector3 p = obj->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
    EXPECT_NEAR(obj->transform().eulerAngles().z, 90, 1e-3f);
    // The same target angle again does not move it further.
    GameState::rotateObjectAroundPointTo(obj, {1, 0, 0}, {0, 0, 1}, 90);
    EXPECT_NEAR(obj->transform().position().y, 1, 1e-5f);
}

TEST(GameHelpers, SetLocalisedValueFillsTheNamedParameters) {
    engine::Label label;
    label.SetTerm("{HOURS}:{MINUTES}:{SECONDS}");
    GameState::SetLocalisedValue(label, "HOURS", "01", "MINUTES", "02", "SECONDS", "03");
    EXPECT_EQ(label.text(), "01:02:03");
    // Only MINUTES is passed this time; the label must remember the other two parameters from the
    // call before.
    GameState::SetLocalisedValue(label, "MINUTES", "59");
    EXPECT_EQ(label.text(), "01:59:03");
}

TEST(GameHelpers, EaseInPopsAnObjectUpFromZeroToItsScaleOnUnscaledTime) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("Dialog");
    obj->transform().setLocalScale({2, 2, 2});
    obj->SetActive(false);
    scene.time().timeScale = 0;  // dialogs open while the game is paused
    GameState::EaseIn(obj, 0.3f, 0.1f);
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_EQ(obj->transform().localScale().x, 0.0f);
    for (int i = 0; i < 3; ++i) scene.Frame(1.0 / 60.0);
    EXPECT_EQ(obj->transform().localScale().x, 0.0f);  // still in its delay
    // With the three frames above this makes 33/60 = 0.55 s, past the 0.4 s that delay and growth
    // take together.
    for (int i = 0; i < 30; ++i) scene.Frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(obj->transform().localScale().z, 2.0f);
}
