/*
 * Runs small command scripts through the driver and counts what a component in the scene sees of
 * them. The input state is shared by the process, so the test resets it first and detaches it at
 * the end.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/Driver.h"
#include "app/InputCommands.h"
#include "engine/input/Input.h"

namespace {
struct Finger : engine::Component {
    int downs = 0, ups = 0, backs = 0;
    void Update() override {
        downs += engine::Input::GetMouseButtonDown(0);
        ups += engine::Input::GetMouseButtonUp(0);
        backs += engine::Input::GetKeyDown(engine::KeyCode::Escape);
    }
};
}  // namespace

TEST(InputCommands, TapAndBackKeyReachTheGameOncePerPress) {
    engine::Input::Reset();
    engine::Scene scene;
    std::ostringstream out, err;
    app::Driver driver(scene, out, err);
    app::AddInputCommands(driver);
    auto* finger = scene.CreateObject("f")->AddComponent<Finger>();
    EXPECT_EQ(driver.Run("tap 10 20\nkey back\npointer down 5 5\nframes 3\npointer up\nframes 1\n", "t"), 0)
        << err.str();
    // The tap gives one press and the held pointer another; the frames it stays down for add none.
    EXPECT_EQ(finger->downs, 2);
    EXPECT_EQ(finger->ups, 2);
    EXPECT_EQ(finger->backs, 1);
    EXPECT_EQ(driver.Run("key nosuchkey\n", "t"), 2);
    EXPECT_EQ(driver.Run("tap 1\n", "t"), 2);
    engine::Input::Detach();
}
