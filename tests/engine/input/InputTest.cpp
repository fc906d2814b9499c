/*
 * Feeds raw events to the static input state, runs frames and reads back what a game would see of
 * buttons, keys, text, scroll and touches. Injected events wait in a queue until a frame begins;
 * the fixture attaches the input to its own scene, so running a scene frame takes them in. Edges
 * such as down and up hold for one frame, and events that would hide each other are spread over
 * later frames. The input state outlives a test, so the fixture resets it on both sides. The key
 * name test at the end uses no frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"

using namespace engine;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::Attach(scene);
    }
    void TearDown() override {
        // The hook goes while the scene still exists, since gtest destroys the fixture and its
        // members only after TearDown.
        Input::Detach();
        Input::Reset();
    }
    void Frame() { scene.Frame(1.0 / 60); }
    Scene scene;
};

TEST_F(InputTest, PointerEdgesLastOneFrame) {
    Input::InjectPointerDown(100, 50);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));  // nothing before the frame starts
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 50));
    EXPECT_TRUE(Input::anyKeyDown());

    // A move while the button is held changes the position but makes no new down edge, so
    // anyKeyDown drops while anyKey stays true.
    Input::InjectPointerMove(120, 60);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(120, 60));
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());

    Input::InjectPointerUp();
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(120, 60));  // a release without a place keeps the last
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(7));  // out of range reads as not pressed
}

// All four events are queued before the first frame, and each frame takes at most one edge of the
// button. Down at (10, 10), up at (12, 10), down and up at (30, 30) therefore fill four frames,
// each with the position of its own event, and the fifth frame is idle.
TEST_F(InputTest, TapWithinOneFrameIsSpreadOverTwo) {
    Input::InjectPointerDown(10, 10);
    Input::InjectPointerUp(12, 10);
    Input::InjectPointerDown(30, 30);
    Input::InjectPointerUp(30, 30);
    struct Expect {
        bool down, held, up;
        Vector2 pos;
    } frames[] = {
        {true, true, false, {10, 10}},  {false, false, true, {12, 10}},  {true, true, false, {30, 30}},
        {false, false, true, {30, 30}}, {false, false, false, {30, 30}},
    };
    for (const auto& f : frames) {
        Frame();
        EXPECT_EQ(Input::GetMouseButtonDown(0), f.down);
        EXPECT_EQ(Input::GetMouseButton(0), f.held);
        EXPECT_EQ(Input::GetMouseButtonUp(0), f.up);
        EXPECT_EQ(Input::mousePosition(), f.pos);
    }
    EXPECT_EQ(Input::pendingEvents(), 0u);
}

TEST_F(InputTest, BackKeyGivesOneDownPerPressDespiteRepeats) {
    Input::InjectKey(KeyCode::Escape, true);
    Input::InjectKey(KeyCode::Escape, true);  // auto-repeat
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // A repeat that arrives in a later frame, with the key still held, must not make a second down
    // edge either.
    Input::InjectKey(KeyCode::Escape, true);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    // Release and new press arrive together. The first frame shows only the release and the press
    // waits for the next, so neither edge is lost.
    Input::InjectKey(KeyCode::Escape, false);
    Input::InjectKey(KeyCode::Escape, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));  // the second press, a frame later

    // Other keys in the same frame are independent.
    Input::InjectKey(KeyCode::Alpha3, true);
    Input::InjectKey(KeyCode::Space, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha3));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha4));
}

TEST_F(InputTest, TextAndScrollLastOneFrame) {
    Input::InjectText("Tony ");
    Input::InjectText("滑板");
    Input::InjectScroll(0, 2);
    Frame();
    EXPECT_EQ(Input::inputString(), "Tony 滑板");
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
    Frame();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputTest, TouchPhasesAndDeltas) {
    Input::InjectTouch(3, TouchPhase::Began, 10, 10);
    // The move is merged into the frame of the beginning: the phase stays Began while the position
    // is already (15, 10). The end is held back one frame, and its delta is (15, 12) - (15, 10) =
    // (0, 2).
    Input::InjectTouch(3, TouchPhase::Moved, 15, 10);
    Input::InjectTouch(3, TouchPhase::Ended, 15, 12);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);  // a touch is seen beginning first
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(15, 10));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 2));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    Input::InjectTouch(1, TouchPhase::Began, 0, 0);
    Frame();
    // The second frame brings no event for the finger, which turns its phase from Began to
    // Stationary.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouch(1, TouchPhase::Moved, 4, 3);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(4, 3));
    Input::InjectTouch(9, TouchPhase::Ended, 0, 0);  // never began: ignored
    // Finger 1 is still down, so it is reported once more, as Canceled rather than Ended.
    Input::InjectReleaseAll();
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    // The argument is an index into the current touches, not a finger id.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, ReleaseAllEndsHeldButtonsAndKeys) {
    Input::InjectPointerDown(1, 1);
    Input::InjectKey(KeyCode::A, true);
    Frame();
    Input::InjectReleaseAll();
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, DetachStopsTheFrameHook) {
    Input::Detach();
    Input::InjectPointerDown(1, 1);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // The event injected while detached stayed queued, so one BeginFrame by hand is enough to
    // deliver it.
    Input::BeginFrame();  // by hand, as a driver without a scene would
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST(KeyNames, RoundTripAndAliases) {
    // Walks the enum by number, so the values from 1 up to Count must be contiguous and each needs
    // a name of its own: two keys sharing one would break the round trip for one of them.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        auto k = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
    }
    EXPECT_EQ(KeyFromName("back"), KeyCode::Escape);
    EXPECT_EQ(KeyFromName("7"), KeyCode::Alpha7);
    EXPECT_EQ(KeyFromName("f11"), KeyCode::F11);
    EXPECT_EQ(KeyFromName("nope"), KeyCode::None);
}
