/*
 * Draws the tuning window and writes each edit straight into the shared tuning object. Sliders and
 * button rows show copies kept in the panel, which Init fills from the tuning object and the
 * handlers update, while the checkboxes read the object directly on each frame. A changed control
 * calls its handler, which updates the copy, the field or both, and in some cases a hook into the
 * rest of the game. Code that changes the tuning values from elsewhere has to call Init
 * afterwards, or the sliders and rows go on showing the old values.
 */
#include "run/UIDebug.h"

#include <imgui.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Format.h"

namespace {

// Indexed by page_, and in the same order as the page numbers in the slider table and in OnGUI.
// Reordering the names means renumbering both.
constexpr const char* kPageNames[UIDebug::kPageCount] = {"Spin & landing", "Inertia", "Camera", "Ride"};
const ImVec4 kSelectedColour(0.95f, 0.55f, 0.10f, 1.0f);
const ImVec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);

}  // namespace

// SetSlider finds a row by its SliderId, while DrawSlider calls the handler stored in the row, so
// a row out of place would show one value and edit another. Ranges are in slider units: the
// sliders with a percent format run from 0 to 100 although their fields hold fractions. The last
// two members, value and label, stay empty until Init. A row left out would not fail to compile
// but leave a last slider with a null handler.
std::array<UIDebug::Slider, UIDebug::kSliderCount> UIDebug::MakeSliders() {
    // Order follows SliderId. Ranges and pages are the panel's own layout.
    return {{
        {"Board rotation", 0, 3, "{0:F2} ", 0, &UIDebug::OnBoardRotationValueChange, 0, {}},
        {"Max board rotation", 0, 5, "{0:F2} ", 0, &UIDebug::OnMaxBoardRotationValueChange, 0, {}},
        {"Board rotation growth", 0, 3, "{0:F2} ", 0, &UIDebug::OnBoardRotationGrowthValueChange, 0, {}},
        {"High landing angle", 0, 180, "{0:F0} ", 0, &UIDebug::OnHighLandingAngleValueChange, 0, {}},
        {"Low landing angle", 0, 180, "{0:F0} ", 0, &UIDebug::OnLowLandingAngleValueChange, 0, {}},
        {"Game speed", 0.1f, 3, "{0:F2} ", 3, &UIDebug::OnGameSpeedValueChange, 0, {}},
        {"Low inertia height", 0, 100, "{0:F0}%", 1, &UIDebug::OnLowInertiaHeightValueChange, 0, {}},
        {"Low inertia speed", 0, 3, "{0:F2} ", 1, &UIDebug::OnLowInertiaValueChange, 0, {}},
        {"High inertia speed", 0, 3, "{0:F2} ", 1, &UIDebug::OnHighInertiaValueChange, 0, {}},
        {"Inertia speed", 0, 100, "{0:F0}%", 1, &UIDebug::OnInertiaSpeedPercentageValueChange, 0, {}},
        {"Inertia duration", 0, 5, "{0:F1} ", 1, &UIDebug::OnInertiaDurationValueChange, 0, {}},
        {"Max inertia duration", 0, 10, "{0:F1} ", 1, &UIDebug::OnMaxInertiaDurationValueChange, 0, {}},
        {"Initial inertia speed", 0, 3, "{0:F2} ", 1, &UIDebug::OnInitialInertiaValueChange, 0, {}},
        {"Initial inertia duration",
         0,
         5,
         "{0:F1} ",
         1,
         &UIDebug::OnInitialInertiaDurationValueChange,
         0,
         {}},
        {"Camera offset", 0, 5, "{0:F1} ", 2, &UIDebug::OnCameraOffsetValueChange, 0, {}},
        {"Camera zoom", 0, 15, "{0:F1} ", 2, &UIDebug::OnCameraZoomValueChange, 0, {}},
        {"Speed up %", 0, 100, "{0:F0} ", 0, &UIDebug::OnSpeedUpValueChange, 0, {}},
        {"Speed down %", 0, 100, "{0:F0} ", 0, &UIDebug::OnSpeedDownValueChange, 0, {}},
        {"Speed up value", -5, 5, "{0:F1} ", 0, &UIDebug::OnSpeedUpValueValueChange, 0, {}},
        {"Speed down value", -5, 5, "{0:F1} ", 0, &UIDebug::OnSpeedDownValueValueChange, 0, {}},
        {"Camera FOV", 30, 120, "{0:F0} ", 2, &UIDebug::OnCameraFovValueChange, 0, {}},
        {"Trick speed change", -5, 5, "{0:F1} ", 0, &UIDebug::OnTrickSpeedChangeChange, 0, {}},
        {"Inertia speed change", -5, 5, "{0:F1} ", 1, &UIDebug::OnInertiaSpeedChangeChange, 0, {}},
        {"Max edge trick distance", 0, 5, "{0:F1} ", 3, &UIDebug::OnMaxEdgeTrickDistanceChange, 0, {}},
        {"Trick speed difference", 0, 100, "{0:F0}%", 0, &UIDebug::OnSpeedTrickMultiplierChange, 0, {}},
        {"Board speed min", 0, 40, "{0:F0} ", 3, &UIDebug::OnBoardSpeedMinValueChange, 0, {}},
        {"Board speed max", 0, 60, "{0:F0} ", 3, &UIDebug::OnBoardSpeedMaxValueChange, 0, {}},
        {"Board speed initial", 0, 40, "{0:F0} ", 3, &UIDebug::OnBoardSpeedInitialValueChange, 0, {}},
    }};
}

void UIDebug::Awake() {
    page_ = 0;
    versionLabel_ = "v" + engine::Application::version();
    // Does nothing while no tuning object is set, so a later SetTuning needs its own call to Init
    // before the sliders show real values.
    Init();
}

bool UIDebug::Show() {
    if (!engine::Application::isDevelopmentBuild()) return false;
    // Showing does not refresh the controls. They appear as the last Init or handler left them.
    shown_ = true;
    return true;
}

void UIDebug::SetSlider(SliderId id, float value) {
    // Changes the panel's copy and not the tuning field, which lets Init use it without writing
    // anything back. Value and label are set together so that they cannot drift apart.
    Slider& s = sliders_[id];
    s.value = value;
    s.label = engine::Format(s.format, value);
}

void UIDebug::Init() {
    if (!tuning_) return;
    const TuningParameters& t = *tuning_;
    SetSlider(kBoardRotation, t.boardRotationSpeed);
    SetSlider(kMaxBoardRotation, t.maxBoardRotationSpeed);
    SetSlider(kBoardRotationGrowth, t.boardRotationGrowth);
    SetSlider(kHighLandingAngle, t.highLandingAngleThreshold);
    SetSlider(kLowLandingAngle, t.lowLandingAngleThreshold);
    SetSlider(kGameSpeed, t.gameSpeed);
    // The field holds a fraction and the slider a percentage. Rounding affects the display alone:
    // a stored 0.554 shows as 55 and remains 0.554 until the slider is moved.
    SetSlider(kLowInertiaHeight, std::round(t.lowInertiaHeight * 100));
    SetSlider(kLowInertia, t.lowInertiaSpeed);
    SetSlider(kHighInertia, t.highInertiaSpeed);
    SetSlider(kInertiaSpeedPercentage, std::round(t.inertiaSpeedPercentage * 100));
    SetSlider(kInertiaDuration, t.inertiaDuration);
    SetSlider(kMaxInertiaDuration, t.maxInertiaDuration);
    SetSlider(kInitialInertia, t.initialInertiaSpeed);
    SetSlider(kInitialInertiaDuration, t.initialInertiaDuration);
    SetSlider(kCameraOffset, t.cameraOffset);
    SetSlider(kCameraZoom, t.cameraZoom);
    SetSlider(kSpeedUp, t.speedUpPercentage);
    SetSlider(kSpeedDown, t.speedDownPercentage);
    SetSlider(kSpeedUpValue, t.speedUpValue);
    SetSlider(kSpeedDownValue, t.speedDownValue);
    SetSlider(kCameraFov, static_cast<float>(t.cameraFov));
    SetSlider(kTrickSpeedChange, t.trickRotationSpeedChange);
    SetSlider(kInertiaSpeedChange, t.inertiaSpeedChange);
    SetSlider(kMaxEdgeTrickDistance, t.maxEdgeTrickDistance);
    SetSlider(kTrickPercentageDifference, std::round(t.trickPercentageDifference * 100));
    // The handlers of the three board speeds round what they store but leave the slider where it
    // was dragged. A slider at 8.6 stores 9, and the next Init moves the slider to 9.
    SetSlider(kBoardSpeedMin, t.boardSpeedMin);
    SetSlider(kBoardSpeedMax, t.boardSpeedMax);
    SetSlider(kBoardSpeedInitial, t.boardSpeedInitial);
    // Mode values double as button indices. A value outside the row would leave no button
    // highlighted.
    selected_[kCameraModeRow] = t.cameraMode;
    selected_[kZMechanicsRow] = t.zMechanics;
    // Button 0 is the "On" or "True" one, so true maps to index 0 and false to 1. OnGUI turns the
    // index back with i == 0.
    selected_[kRagdollRow] = t.ragdollAnimations ? 0 : 1;
    selected_[kLandingRow] = t.ignoreFingerOnLanding ? 0 : 1;
    selected_[kTrickButtonRow] = t.trickButtonPos;
}

// Slider handlers. The label always shows the slider's own value.
#define UIDEBUG_STORE(Handler, Id, Field)    \
    void UIDebug::Handler(float value) {     \
        SetSlider(Id, value);                \
        if (tuning_) tuning_->Field = value; \
    }
// These store the value unchanged. SetSlider is needed as well, because DrawSlider edits a
// temporary copy and the slider would otherwise jump back on the next frame. Without a tuning
// object the control still moves but nothing is stored. The edit takes effect in memory; the
// handler itself saves nothing.
UIDEBUG_STORE(OnMaxBoardRotationValueChange, kMaxBoardRotation, maxBoardRotationSpeed)
UIDEBUG_STORE(OnBoardRotationGrowthValueChange, kBoardRotationGrowth, boardRotationGrowth)
UIDEBUG_STORE(OnHighLandingAngleValueChange, kHighLandingAngle, highLandingAngleThreshold)
UIDEBUG_STORE(OnLowLandingAngleValueChange, kLowLandingAngle, lowLandingAngleThreshold)
UIDEBUG_STORE(OnGameSpeedValueChange, kGameSpeed, gameSpeed)
UIDEBUG_STORE(OnLowInertiaValueChange, kLowInertia, lowInertiaSpeed)
UIDEBUG_STORE(OnHighInertiaValueChange, kHighInertia, highInertiaSpeed)
UIDEBUG_STORE(OnInertiaDurationValueChange, kInertiaDuration, inertiaDuration)
UIDEBUG_STORE(OnMaxInertiaDurationValueChange, kMaxInertiaDuration, maxInertiaDuration)
UIDEBUG_STORE(OnInitialInertiaValueChange, kInitialInertia, initialInertiaSpeed)
UIDEBUG_STORE(OnInitialInertiaDurationValueChange, kInitialInertiaDuration, initialInertiaDuration)
UIDEBUG_STORE(OnCameraOffsetValueChange, kCameraOffset, cameraOffset)
UIDEBUG_STORE(OnCameraZoomValueChange, kCameraZoom, cameraZoom)
UIDEBUG_STORE(OnSpeedUpValueChange, kSpeedUp, speedUpPercentage)
UIDEBUG_STORE(OnSpeedDownValueChange, kSpeedDown, speedDownPercentage)
UIDEBUG_STORE(OnSpeedUpValueValueChange, kSpeedUpValue, speedUpValue)
UIDEBUG_STORE(OnSpeedDownValueValueChange, kSpeedDownValue, speedDownValue)
UIDEBUG_STORE(OnTrickSpeedChangeChange, kTrickSpeedChange, trickRotationSpeedChange)
UIDEBUG_STORE(OnInertiaSpeedChangeChange, kInertiaSpeedChange, inertiaSpeedChange)
UIDEBUG_STORE(OnMaxEdgeTrickDistanceChange, kMaxEdgeTrickDistance, maxEdgeTrickDistance)
#undef UIDEBUG_STORE

#define UIDEBUG_PERCENT(Handler, Id, Field)          \
    void UIDebug::Handler(float percent) {           \
        SetSlider(Id, percent);                      \
        if (tuning_) tuning_->Field = percent / 100; \
    }
UIDEBUG_PERCENT(OnLowInertiaHeightValueChange, kLowInertiaHeight, lowInertiaHeight)
UIDEBUG_PERCENT(OnInertiaSpeedPercentageValueChange, kInertiaSpeedPercentage, inertiaSpeedPercentage)
UIDEBUG_PERCENT(OnSpeedTrickMultiplierChange, kTrickPercentageDifference, trickPercentageDifference)
#undef UIDEBUG_PERCENT

#define UIDEBUG_WHOLE(Handler, Id, Field)                \
    void UIDebug::Handler(float value) {                 \
        SetSlider(Id, value);                            \
        if (tuning_) tuning_->Field = std::round(value); \
    }
UIDEBUG_WHOLE(OnBoardSpeedMinValueChange, kBoardSpeedMin, boardSpeedMin)
UIDEBUG_WHOLE(OnBoardSpeedMaxValueChange, kBoardSpeedMax, boardSpeedMax)
UIDEBUG_WHOLE(OnBoardSpeedInitialValueChange, kBoardSpeedInitial, boardSpeedInitial)
#undef UIDEBUG_WHOLE

void UIDebug::OnBoardRotationValueChange(float value) {
    // Slider and field both get the snapped value: 0.557 becomes 55.7, rounds to 56 and ends as
    // 0.56.
    float snapped = std::round(value * 100) / 100;
    SetSlider(kBoardRotation, snapped);
    if (tuning_) tuning_->boardRotationSpeed = snapped;
}

void UIDebug::OnCameraFovValueChange(float value) {
    SetSlider(kCameraFov, value);
    // The field is an int, and a bare cast would cut 70.9 down to 70 where lround gives 71. The
    // slider keeps the unrounded value until the next Init.
    if (tuning_) tuning_->cameraFov = static_cast<int>(std::lround(value));
}

#define UIDEBUG_TOGGLE(Handler, Field)    \
    void UIDebug::Handler(bool on) {      \
        if (tuning_) tuning_->Field = on; \
    }
// No panel copy to update here: OnGUI passes the field itself to the checkbox, so the new state
// shows on the next frame.
UIDEBUG_TOGGLE(OnDefaultTrickToggleChanged, defaultTrickOverride)
UIDEBUG_TOGGLE(OnKeepSpeedToggleChanged, keepSpeed)
UIDEBUG_TOGGLE(OnWobbleToggleChanged, wobbleOn)
UIDEBUG_TOGGLE(OnSlowmotionToggleChanged, slowmotionOn)
UIDEBUG_TOGGLE(OnLandingAnimationToggleChanged, landingAnimationOn)
#undef UIDEBUG_TOGGLE

void UIDebug::OnTricksToggleChanged(bool on) {
    // The field is set before the hook runs, so a hook that reads tricksOn sees the new state. The
    // hook is called even without a tuning object.
    if (tuning_) tuning_->tricksOn = on;
    if (hooks.showTricks) hooks.showTricks(on);
}

void UIDebug::OnEnvironmentToggleChanged(bool on) {
    if (tuning_) tuning_->environmentOn = on;
    if (hooks.showEnvironment) hooks.showEnvironment(on);
}

void UIDebug::CameraMode(int mode) {
    // The mode is stored unchecked. Callers must stay within 0 to 7, the range LoadTuning accepts;
    // the button row passes nothing else.
    selected_[kCameraModeRow] = mode;
    if (tuning_) tuning_->cameraMode = mode;
}

void UIDebug::ZModeMechanics(int scheme) {
    selected_[kZMechanicsRow] = scheme;
    if (tuning_) tuning_->zMechanics = scheme;
}

void UIDebug::RagdollButton(bool on) {
    // Index 0 is the "On" button, matching the mapping in Init.
    selected_[kRagdollRow] = on ? 0 : 1;
    if (tuning_) tuning_->ragdollAnimations = on;
}

void UIDebug::LandingButton(bool ignoreFinger) {
    selected_[kLandingRow] = ignoreFinger ? 0 : 1;
    if (tuning_) tuning_->ignoreFingerOnLanding = ignoreFinger;
}

void UIDebug::TrickButtonPos(int position) {
    // The highlight follows the press, but with the field unchanged the next Init moves it back to
    // the stored position.
    selected_[kTrickButtonRow] = position;
    if (hooks.layoutTrickButtons) hooks.layoutTrickButtons(position);
}

void UIDebug::ButtonPage() {
    // Runs 0, 1, 2, 3 and back to 0, which keeps page_ a valid index into kPageNames.
    page_ = (page_ + 1) % kPageCount;
}

void UIDebug::ButtonReset() {
    // The call is virtual, so the flags a derived class resets in its override go back too. Init
    // then refreshes the copies, and saving comes last so that the hook sees the reset values.
    if (tuning_) tuning_->Reset();
    Init();
    if (hooks.saveProfile) hooks.saveProfile();
}

void UIDebug::ButtonPreset1() {
    if (tuning_) tuning_->ResetPreset1();
    // Needed for the preset's camera values, 7, 1.5 and 6, to show up in the controls.
    Init();
    if (hooks.saveProfile) hooks.saveProfile();
}

void UIDebug::Close() {
    // The hook runs while IsShown still returns true. Hiding afterwards means the panel ends up
    // hidden even if the hook shows it again.
    if (hooks.close) hooks.close();
    Hide();
}

// Drawing.

void UIDebug::DrawSlider(Slider& s) {
    // ImGui writes the dragged value into this local. What is kept is up to the handler, which may
    // snap it first.
    float value = s.value;
    // All the sliders share the hidden label "##slider", so the name pushed here is what gives
    // each its own ImGui identity. Without it they would clash. Passing begin and end avoids
    // relying on a terminating zero in the string_view.
    ImGui::PushID(s.name.data(), s.name.data() + s.name.size());
    ImGui::SetNextItemWidth(220);
    // The value is shown in the label beside it, in the panel's own format.
    if (ImGui::SliderFloat("##slider", &value, s.min, s.max, "")) (this->*s.handler)(value);
    ImGui::SameLine();
    // Read after the handler has run, so the text already matches a value changed in this frame.
    ImGui::TextUnformatted(s.label.c_str());
    ImGui::SameLine();
    ImGui::TextUnformatted(s.name.data(), s.name.data() + s.name.size());
    ImGui::PopID();
}

void UIDebug::DrawToggle(const char* name, bool value, void (UIDebug::*handler)(bool)) {
    // Checkbox flips the local parameter and returns true on a click, so the handler receives the
    // new state.
    if (ImGui::Checkbox(name, &value)) (this->*handler)(value);
}

void UIDebug::DrawRow(const char* name, RowId row, int count, const char* const* labels,
                      const std::function<void(int)>& choose) {
    ImGui::PushID(name);
    ImGui::TextUnformatted(name);
    for (int i = 0; i < count; ++i) {
        ImGui::SameLine();
        // The row name and the button index together form the identity, so equal button texts in
        // different rows do not collide.
        ImGui::PushID(i);
        ImGui::PushStyleColor(ImGuiCol_Text, selected_[row] == i ? kSelectedColour : kWhite);
        bool pressed = ImGui::SmallButton(labels[i]);
        // Colour and ID are popped before choose runs, which keeps the ImGui stacks balanced
        // whatever the callback does. The pressed button was drawn in its old colour and turns
        // orange on the next frame.
        ImGui::PopStyleColor();
        ImGui::PopID();
        if (pressed) choose(i);
    }
    ImGui::PopID();
}

void UIDebug::OnGUI() {
    // The build check is repeated here although Show makes it too. The null check is what allows
    // tuning_ to be dereferenced further down.
    if (!shown_ || !tuning_ || !engine::Application::isDevelopmentBuild()) return;
    ImGui::SetNextWindowSize(ImVec2(560, 0), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Tuning", nullptr, ImGuiWindowFlags_NoCollapse)) {
        // ImGui requires End after Begin even when Begin returns false, as it does when nothing of
        // the window is visible.
        ImGui::End();
        return;
    }
    ImGui::TextUnformatted(versionLabel_.c_str());
    ImGui::SameLine();
    if (ImGui::Button("Page")) ButtonPage();
    ImGui::SameLine();
    // Pages count from 0 inside and from 1 on screen, so page_ 0 reads "1/4 Spin & landing". A
    // press on Page has already advanced page_, so the rest of this frame draws the new page.
    ImGui::Text("%d/%d %s", page_ + 1, kPageCount, kPageNames[page_]);
    if (ImGui::Button("Reset")) ButtonReset();
    ImGui::SameLine();
    if (ImGui::Button("Preset 1")) ButtonPreset1();
    ImGui::SameLine();
    // Drawing carries on after Close so that End is still reached. The window is gone from the
    // next frame.
    if (ImGui::Button("Close")) Close();
    // The button stands first in the condition so that it is drawn even when the hook is unset.
    // Init then picks up any tuning values the hook changed.
    if (ImGui::Button("Unlock all") && hooks.unlockAll) {
        hooks.unlockAll();
        Init();
    }
    ImGui::SameLine();
    if (ImGui::Button("Lock all") && hooks.lockAll) {
        hooks.lockAll();
        Init();
    }
    ImGui::SameLine();
    if (ImGui::Button("Reset all") && hooks.resetAll) {
        hooks.resetAll();
        Init();
    }
    ImGui::Separator();

    // Iterates by reference because a handler updates the slider in place. The order within a page
    // is that of SliderId.
    for (Slider& s : sliders_) {
        if (s.page == page_) DrawSlider(s);
    }
    // The position in each label list is the value handed to the callback, so reordering labels
    // would change what a press stores.
    static const char* const kEight[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
    static const char* const kOnOff[] = {"On", "Off"};
    static const char* const kTrueFalse[] = {"True", "False"};
    static const char* const kPositions[] = {"Right", "Left", "Bottom"};
    // 2 is "Camera" and 3 is "Ride" in kPageNames.
    if (page_ == 2) {
        DrawRow("Camera mode", kCameraModeRow, 8, kEight, [this](int i) { CameraMode(i); });
    }
    if (page_ == 3) {
        DrawRow("Lane changes", kZMechanicsRow, 8, kEight, [this](int i) { ZModeMechanics(i); });
        DrawRow("Ragdoll animations", kRagdollRow, 2, kOnOff, [this](int i) { RagdollButton(i == 0); });
        DrawRow("Ignore finger on landing", kLandingRow, 2, kTrueFalse,
                [this](int i) { LandingButton(i == 0); });
        DrawRow("Trick buttons", kTrickButtonRow, 3, kPositions, [this](int i) { TrickButtonPos(i); });
        // Read-only view for the checkboxes; their changes go through the handlers.
        const TuningParameters& t = *tuning_;
        DrawToggle("Keep speed", t.keepSpeed, &UIDebug::OnKeepSpeedToggleChanged);
        DrawToggle("Default trick override", t.defaultTrickOverride, &UIDebug::OnDefaultTrickToggleChanged);
        DrawToggle("Wobble", t.wobbleOn, &UIDebug::OnWobbleToggleChanged);
        DrawToggle("Slow motion", t.slowmotionOn, &UIDebug::OnSlowmotionToggleChanged);
        DrawToggle("Landing animation", t.landingAnimationOn, &UIDebug::OnLandingAnimationToggleChanged);
        DrawToggle("Tricks", t.tricksOn, &UIDebug::OnTricksToggleChanged);
        DrawToggle("Environment", t.environmentOn, &UIDebug::OnEnvironmentToggleChanged);
    }
    ImGui::End();
}
