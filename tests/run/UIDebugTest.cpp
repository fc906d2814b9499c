/*
 * Checks the tuning panel in both directions: values go from a TuningParameters object into
 * sliders, labels and button rows when the panel starts, and handler calls write back through the
 * pointer the panel was given. Handlers are called directly rather than by simulated clicks, so
 * the first four tests need no ImGui context. The last test builds a context with no window or
 * renderer and counts the vertices drawn. Show depends on a process-wide development-build flag,
 * so the tests that call it set that flag through a scoped guard first.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "run/UIDebug.h"

namespace {

// Sets the development-build flag for one scope and puts the earlier value back at its end. A
// failed ASSERT_ returns from the test body, and the destructor still runs then, so the setting
// does not leak into later tests.
class DevelopmentBuild {
public:
    // The old flag is read in the initialiser list, before the body overwrites it; read any later,
    // the new value would be saved.
    explicit DevelopmentBuild(bool dev) : was_(engine::Application::isDevelopmentBuild()) {
        engine::Application::SetDevelopmentBuild(dev);
    }
    ~DevelopmentBuild() { engine::Application::SetDevelopmentBuild(was_); }

private:
    bool was_;
};

// Counts calls to the virtual Reset, so a test can tell which panel actions go through it. The
// override still calls the base, which puts the fields back.
struct Controller : TuningParameters {
    int resets = 0;
    void Reset() override {
        TuningParameters::Reset();
        ++resets;
    }
};

TEST(UIDebug, InitCopiesValuesIntoControlsAndLabels) {
    Controller t;
    // Stored as a fraction but shown in whole percent: 25.7 rounds to 26 on the slider and in the
    // label, where cutting off would give 25.
    t.lowInertiaHeight = 0.257f;
    t.cameraFov = 64;
    UIDebug panel(&t);
    panel.Awake();
    EXPECT_EQ(panel.Page(), 0);
    EXPECT_EQ(panel.VersionLabel(), "v" + engine::Application::version());
    // Labels without a percent sign end in a space, and the decimals depend on the field: two for
    // board rotation, one for camera zoom, none for the field of view.
    EXPECT_EQ(panel.Label(UIDebug::kBoardRotation), "0.55 ");
    EXPECT_EQ(panel.Label(UIDebug::kHighLandingAngle), "60 ");
    EXPECT_EQ(panel.SliderValue(UIDebug::kLowInertiaHeight), 26.0f);
    EXPECT_EQ(panel.Label(UIDebug::kLowInertiaHeight), "26%");
    EXPECT_EQ(panel.Label(UIDebug::kInertiaSpeedPercentage), "55%");
    EXPECT_EQ(panel.Label(UIDebug::kTrickPercentageDifference), "20%");
    EXPECT_EQ(panel.Label(UIDebug::kInertiaDuration), "1.5 ");
    EXPECT_EQ(panel.Label(UIDebug::kCameraZoom), "5.5 ");
    EXPECT_EQ(panel.Label(UIDebug::kSpeedDownValue), "-1.0 ");
    EXPECT_EQ(panel.Label(UIDebug::kCameraFov), "64 ");
    EXPECT_EQ(panel.Label(UIDebug::kBoardSpeedInitial), "9 ");
    EXPECT_EQ(panel.SelectedButton(UIDebug::kCameraModeRow), 5);
    EXPECT_EQ(panel.SelectedButton(UIDebug::kZMechanicsRow), 7);
    EXPECT_EQ(panel.SelectedButton(UIDebug::kRagdollRow), 1);  // off
    EXPECT_EQ(panel.SelectedButton(UIDebug::kLandingRow), 0);  // true
}

TEST(UIDebug, SlidersStoreTheirFieldsWithTheSpecialCases) {
    Controller t;
    UIDebug panel(&t);
    panel.Init();
    // This slider snaps to two decimals, and the rounded value goes back into the slider as well
    // as into the field.
    panel.OnBoardRotationValueChange(0.876f);
    EXPECT_FLOAT_EQ(t.boardRotationSpeed, 0.88f);
    EXPECT_FLOAT_EQ(panel.SliderValue(UIDebug::kBoardRotation), 0.88f);
    EXPECT_EQ(panel.Label(UIDebug::kBoardRotation), "0.88 ");

    panel.OnInertiaSpeedPercentageValueChange(0);  // coasting goes height-based at once
    EXPECT_EQ(t.inertiaSpeedPercentage, 0.0f);
    EXPECT_EQ(panel.Label(UIDebug::kInertiaSpeedPercentage), "0%");
    // Percentage sliders work in whole points while their fields hold fractions, so 35 is stored
    // as 0.35.
    panel.OnLowInertiaHeightValueChange(35);
    EXPECT_FLOAT_EQ(t.lowInertiaHeight, 0.35f);
    panel.OnSpeedTrickMultiplierChange(45);
    EXPECT_FLOAT_EQ(t.trickPercentageDifference, 0.45f);
    EXPECT_EQ(panel.Label(UIDebug::kTrickPercentageDifference), "45%");

    panel.OnCameraFovValueChange(72.6f);
    EXPECT_EQ(t.cameraFov, 73);
    EXPECT_EQ(panel.Label(UIDebug::kCameraFov), "73 ");
    panel.OnBoardSpeedMinValueChange(10.4f);
    // 24.5 is an exact half and must become 25; rounding halves to even would give 24.
    panel.OnBoardSpeedMaxValueChange(24.5f);
    panel.OnBoardSpeedInitialValueChange(8.6f);
    EXPECT_EQ(t.boardSpeedMin, 10.0f);
    EXPECT_EQ(t.boardSpeedMax, 25.0f);
    EXPECT_EQ(t.boardSpeedInitial, 9.0f);
    EXPECT_EQ(panel.Label(UIDebug::kBoardSpeedMin), "10 ");

    panel.OnGameSpeedValueChange(1.234f);
    // Game speed is stored as given and rounded in its label alone, so the two differ here: 1.234
    // against 1.23.
    EXPECT_EQ(t.gameSpeed, 1.234f);
    EXPECT_EQ(panel.Label(UIDebug::kGameSpeed), "1.23 ");
    panel.OnCameraOffsetValueChange(2.25f);
    // 2.25 is exact in binary, so this is a true tie, and the label must round it up.
    EXPECT_EQ(panel.Label(UIDebug::kCameraOffset), "2.3 ");
    panel.OnMaxEdgeTrickDistanceChange(1.75f);
    EXPECT_EQ(t.maxEdgeTrickDistance, 1.75f);
    panel.OnTrickSpeedChangeChange(-0.5f);
    panel.OnInertiaSpeedChangeChange(0.5f);
    EXPECT_EQ(t.trickRotationSpeedChange, -0.5f);
    EXPECT_EQ(t.inertiaSpeedChange, 0.5f);
    EXPECT_EQ(t.resets, 0);
}

TEST(UIDebug, TogglesSelectorsAndHooks) {
    Controller t;
    UIDebug panel(&t);
    std::vector<std::string> calls;
    // The hooks share one list, so the final comparison checks their order relative to each other
    // as well as their arguments.
    panel.hooks.showTricks = [&](bool on) { calls.push_back(on ? "tricks on" : "tricks off"); };
    panel.hooks.showEnvironment = [&](bool on) { calls.push_back(on ? "env on" : "env off"); };
    panel.hooks.layoutTrickButtons = [&](int pos) { calls.push_back("layout " + std::to_string(pos)); };
    panel.hooks.saveProfile = [&] { calls.push_back("save"); };
    panel.hooks.close = [&] { calls.push_back("close"); };
    panel.Init();

    panel.OnTricksToggleChanged(false);
    panel.OnEnvironmentToggleChanged(false);
    panel.OnKeepSpeedToggleChanged(false);
    panel.OnWobbleToggleChanged(true);
    panel.OnSlowmotionToggleChanged(true);
    panel.OnLandingAnimationToggleChanged(true);
    panel.OnDefaultTrickToggleChanged(true);
    EXPECT_FALSE(t.tricksOn);
    EXPECT_FALSE(t.environmentOn);
    EXPECT_FALSE(t.keepSpeed);
    EXPECT_TRUE(t.wobbleOn && t.slowmotionOn && t.landingAnimationOn && t.defaultTrickOverride);

    panel.CameraMode(3);
    panel.ZModeMechanics(1);
    panel.RagdollButton(true);
    panel.LandingButton(false);
    EXPECT_EQ(t.cameraMode, 3);
    EXPECT_EQ(t.zMechanics, 1);
    EXPECT_TRUE(t.ragdollAnimations);
    EXPECT_FALSE(t.ignoreFingerOnLanding);
    // In the two-button rows below, button 0 stands for true and button 1 for false.
    EXPECT_EQ(panel.SelectedButton(UIDebug::kCameraModeRow), 3);
    EXPECT_EQ(panel.SelectedButton(UIDebug::kRagdollRow), 0);
    EXPECT_EQ(panel.SelectedButton(UIDebug::kLandingRow), 1);

    // The layout buttons move the trick buttons but keep the stored position.
    panel.TrickButtonPos(2);
    EXPECT_EQ(t.trickButtonPos, 0);
    EXPECT_EQ(panel.SelectedButton(UIDebug::kTrickButtonRow), 2);

    panel.ButtonPreset1();
    // The preset goes through Reset once and lays its own values on top, so camera mode 7 replaces
    // the 3 chosen above.
    EXPECT_EQ(t.resets, 1);
    EXPECT_EQ(t.cameraMode, 7);
    EXPECT_EQ(panel.SelectedButton(UIDebug::kCameraModeRow), 7);
    EXPECT_EQ(panel.Label(UIDebug::kCameraZoom), "6.0 ");
    panel.ButtonReset();
    EXPECT_EQ(t.resets, 2);
    EXPECT_TRUE(t.tricksOn);
    EXPECT_EQ(panel.Label(UIDebug::kCameraZoom), "5.5 ");

    DevelopmentBuild dev(true);
    ASSERT_TRUE(panel.Show());
    panel.Close();
    EXPECT_FALSE(panel.IsShown());
    // Comparing the whole list also shows what stays silent: Init calls no hook, and ButtonReset
    // turns tricksOn back on without calling showTricks.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"tricks off", "env off", "layout 2", "save", "save", "close"}));
}

TEST(UIDebug, PagesWrapAndOnlyDevelopmentBuildsShowThePanel) {
    TuningParameters t;
    UIDebug panel(&t);
    for (int i = 1; i <= UIDebug::kPageCount; ++i) {
        panel.ButtonPage();
        // The last pass, with i equal to kPageCount, expects page 0 and so tests the wrap.
        EXPECT_EQ(panel.Page(), i % UIDebug::kPageCount);
    }
    {
        // The inner scope ends before the next guard is made, so that guard saves the restored
        // flag and not this false.
        DevelopmentBuild release(false);
        EXPECT_FALSE(panel.Show());
        EXPECT_FALSE(panel.IsShown());
    }
    DevelopmentBuild dev(true);
    EXPECT_TRUE(panel.Show());
}

TEST(UIDebug, DrawsEveryPageInAnImGuiFrame) {
    DevelopmentBuild dev(true);
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No platform backend fills these in, so the test supplies the display size and time step that
    // NewFrame needs.
    io.DisplaySize = ImVec2(1280, 720);
    io.DeltaTime = 1.0f / 60;
    // A null name stops ImGui from loading or writing its settings file, so saved window positions
    // cannot affect the result.
    io.IniFilename = nullptr;
    unsigned char* pixels;
    int w, h;
    // Asking for the pixels makes ImGui build the font atlas, which text needs; the pixels
    // themselves go unused.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);

    TuningParameters t;
    UIDebug panel(&t);
    panel.Awake();
    ASSERT_TRUE(panel.Show());
    for (int page = 0; page < UIDebug::kPageCount; ++page) {
        // Two frames each: a window that sizes itself stays hidden on its first.
        for (int frame = 0; frame < 2; ++frame) {
            ImGui::NewFrame();
            panel.OnGUI();
            ImGui::Render();
        }
        EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0) << page;
        panel.ButtonPage();
    }
    // OnGUI may still be called on a hidden panel, and must then add no vertices.
    panel.Hide();
    ImGui::NewFrame();
    panel.OnGUI();
    ImGui::Render();
    EXPECT_EQ(ImGui::GetDrawData()->TotalVtxCount, 0);
    ImGui::DestroyContext();
}

}  // namespace
