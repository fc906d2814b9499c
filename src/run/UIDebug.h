#pragma once
// The tuning panel of development builds: every tuning value as a slider,
// toggle or button row with its label, drawn as an ImGui window from OnGUI.
// It edits the TuningParameters it is given (the game controller) and reaches
// the rest of the game only through the hooks the controller sets.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/Seam.h"
#include "engine/core/Component.h"
#include "run/Tuning.h"

class UIDebug : public engine::Component {
public:
    struct Hooks {
        seams::Hook<void()> saveProfile{"UIDebug.saveProfile"};  // after ButtonReset and ButtonPreset1
        seams::Hook<void()> close{"UIDebug.close"};              // reset the board, fire "startGame"
        seams::Hook<void(int)> layoutTrickButtons{
            "UIDebug.layoutTrickButtons"};                         // place the run screen's trick buttons
        seams::Hook<void(bool)> showTricks{"UIDebug.showTricks"};  // trick-button holder visibility
        seams::Hook<void(bool)> showEnvironment{"UIDebug.showEnvironment"};  // location scenery visibility
        seams::Hook<void()> resetAll{"UIDebug.resetAll"};  // catalogue progress back to the rows
        seams::Hook<void()> unlockAll{"UIDebug.unlockAll"};
        seams::Hook<void()> lockAll{"UIDebug.lockAll"};  // the profile of a first launch
    };

    enum SliderId {
        kBoardRotation,
        kMaxBoardRotation,
        kBoardRotationGrowth,
        kHighLandingAngle,
        kLowLandingAngle,
        kGameSpeed,
        kLowInertiaHeight,
        kLowInertia,
        kHighInertia,
        kInertiaSpeedPercentage,
        kInertiaDuration,
        kMaxInertiaDuration,
        kInitialInertia,
        kInitialInertiaDuration,
        kCameraOffset,
        kCameraZoom,
        kSpeedUp,
        kSpeedDown,
        kSpeedUpValue,
        kSpeedDownValue,
        kCameraFov,
        kTrickSpeedChange,
        kInertiaSpeedChange,
        kMaxEdgeTrickDistance,
        kTrickPercentageDifference,
        kBoardSpeedMin,
        kBoardSpeedMax,
        kBoardSpeedInitial,
        kSliderCount
    };
    enum RowId { kCameraModeRow, kZMechanicsRow, kRagdollRow, kLandingRow, kTrickButtonRow, kRowCount };
    static constexpr int kPageCount = 4;

    explicit UIDebug(TuningParameters* tuning = nullptr) : tuning_(tuning) {}

    void SetTuning(TuningParameters* tuning) { tuning_ = tuning; }
    Hooks hooks;

    // At creation: page 0, the version label and Init.
    void Awake() override;
    // Draws the panel while shown, in development builds only.
    void OnGUI() override;

    // Shown only in development builds; false when refused.
    bool Show();
    void Hide() { shown_ = false; }
    bool IsShown() const { return shown_; }

    // Copies every value into its control and label.
    void Init();

    // Slider handlers: store the slider value (see each) and set its label.
    void OnBoardRotationValueChange(float value);  // snaps to 2 decimals first
    void OnMaxBoardRotationValueChange(float value);
    void OnBoardRotationGrowthValueChange(float value);
    void OnHighLandingAngleValueChange(float value);
    void OnLowLandingAngleValueChange(float value);
    void OnGameSpeedValueChange(float value);
    void OnLowInertiaHeightValueChange(float percent);  // stores percent / 100
    void OnLowInertiaValueChange(float value);
    void OnHighInertiaValueChange(float value);
    void OnInertiaSpeedPercentageValueChange(float percent);  // stores percent / 100
    void OnInertiaDurationValueChange(float value);
    void OnMaxInertiaDurationValueChange(float value);
    void OnInitialInertiaValueChange(float value);
    void OnInitialInertiaDurationValueChange(float value);
    void OnCameraOffsetValueChange(float value);
    void OnCameraZoomValueChange(float value);
    void OnSpeedUpValueChange(float value);
    void OnSpeedDownValueChange(float value);
    void OnSpeedUpValueValueChange(float value);
    void OnSpeedDownValueValueChange(float value);
    void OnCameraFovValueChange(float value);  // stores the rounded integer
    void OnTrickSpeedChangeChange(float value);
    void OnInertiaSpeedChangeChange(float value);
    void OnMaxEdgeTrickDistanceChange(float value);
    void OnSpeedTrickMultiplierChange(float percent);  // trickPercentageDifference, percent / 100
    void OnBoardSpeedMinValueChange(float value);      // the three speeds store whole numbers
    void OnBoardSpeedMaxValueChange(float value);
    void OnBoardSpeedInitialValueChange(float value);

    void OnDefaultTrickToggleChanged(bool on);
    void OnKeepSpeedToggleChanged(bool on);
    void OnWobbleToggleChanged(bool on);
    void OnSlowmotionToggleChanged(bool on);
    void OnLandingAnimationToggleChanged(bool on);
    void OnTricksToggleChanged(bool on);       // also shows or hides the trick buttons
    void OnEnvironmentToggleChanged(bool on);  // also shows or hides the scenery

    // Button rows: store the choice and mark the chosen button.
    void CameraMode(int mode);
    void ZModeMechanics(int scheme);
    void RagdollButton(bool on);
    void LandingButton(bool ignoreFinger);
    // Lays the trick buttons out only; trickButtonPos keeps the stored position.
    void TrickButtonPos(int position);
    void RampButton(int /*ramp*/) {}

    void ButtonPage();  // next page, wrapping
    void ButtonReset();
    void ButtonPreset1();
    void Close();

    // What the panel shows, for the window and for tests.
    float SliderValue(SliderId id) const { return sliders_[id].value; }
    const std::string& Label(SliderId id) const { return sliders_[id].label; }
    int SelectedButton(RowId row) const { return selected_[row]; }
    int Page() const { return page_; }
    const std::string& VersionLabel() const { return versionLabel_; }

private:
    struct Slider {
        std::string_view name;
        float min, max;
        std::string_view format;
        int page;
        void (UIDebug::*handler)(float);
        float value = 0;
        std::string label;
    };
    static std::array<Slider, kSliderCount> MakeSliders();

    void SetSlider(SliderId id, float value);
    void DrawSlider(Slider& slider);
    void DrawToggle(const char* name, bool value, void (UIDebug::*handler)(bool));
    void DrawRow(const char* name, RowId row, int count, const char* const* labels,
                 const std::function<void(int)>& choose);

    TuningParameters* tuning_;
    std::array<Slider, kSliderCount> sliders_ = MakeSliders();
    std::array<int, kRowCount> selected_{};
    int page_ = 0;
    bool shown_ = false;
    std::string versionLabel_;
};
