#pragma once
// The run screen (UI/UIGame.json): counters, the trick buttons, the trick info with its fade,
// the hype bar, pause, and the first-run tutorial with the later new-trick
// and combine-tricks steps.
//
// The board controller writes the counters and calls the trick-info and
// tutorial operations; what the screen asks of the run goes through Hooks,
// wired where the scene is assembled.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Seam.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"

namespace screens {

class UIGame : public UIScreen {
public:
    struct Hooks {
        // The board's CanStartEdgeTrick: a hand plant / grind press would start now (a
        // hook, so a layout test can show the buttons without riding up to the coping).
        seams::Hook<bool(int id)> edgeTrickReady{"UIGame.edgeTrickReady"};
        // The analytics tutorial step ("spin_completed", "board_aligned", ...).
        seams::Hook<void(std::string_view step, bool spinnedAtFirstTry)> tutorialStepEvent{
            "UIGame.tutorialStepEvent"};
    };
    Hooks hooks;

    UIGame();
    const char* TypeName() const override { return "UIGame"; }
    void Bind(engine::LayoutBinder& layout) override;

    // Run trick id (1..12) of a catalogue trick's handler name; 0 when unknown.
    static int RunTrickId(std::string_view handlerName);
    static constexpr int kHandPlant = 6;
    static constexpr int kGrind = 8;

    // The landing's words as terms: "EPIC! ({VALUE}%)" for a rating, and the
    // speed line for +1 / -1 (nothing for 0).
    static std::string LandingRatingTerm(std::string_view rating);
    static std::string_view SpeedChangeTerm(int step);
    // The landing text in the current language; empty rating clears it.
    void ShowLanding(std::string_view rating, int percent, int speedStep);

    // Texts the board writes.
    engine::Label* debugText = nullptr;
    engine::Label* speedText = nullptr;
    engine::Label* scoreText = nullptr;
    engine::Label* bestScoreText = nullptr;
    engine::Label* pickupText = nullptr;
    engine::Label* landingText = nullptr;
    engine::Widget* landingPlate = nullptr;  // shown while there is a landing text

    engine::Button* buttonDebug = nullptr;
    engine::Button* pauseButton = nullptr;
    engine::Widget* UIPause = nullptr;
    engine::Widget* UITutorial = nullptr;

    engine::Widget* trickButtonsHolder = nullptr;
    std::vector<engine::Button*> trickButtons;  // catalogue order
    std::vector<engine::Label*> trickScores;
    std::vector<int> trickButtonIds;  // the run trick id of each button
    // The hand plant and grind buttons, shown while a press would start them.
    engine::Widget* edgeTricksHolder = nullptr;
    std::vector<engine::Button*> edgeTrickButtons;
    std::vector<int> edgeTrickButtonIds;

    engine::Widget* trickInfo = nullptr;
    engine::Image* trickNameImage = nullptr;
    engine::Image* trickScoreImage = nullptr;
    engine::Image* trickMultiplierImage = nullptr;
    engine::Label* trickName = nullptr;
    engine::Label* trickScore = nullptr;
    engine::Label* trickMultiplier = nullptr;
    std::vector<std::string> trickNames;  // by run trick id - 1

    engine::Widget* hypeInfo = nullptr;
    engine::Image* hypeFill = nullptr;

    int prevTrickScore = -1;
    int tutorialStep = 0;
    engine::Label* tryAgainText = nullptr;
    std::array<engine::Widget*, 5> tutorialSteps{};
    engine::Widget* stepNewTrick = nullptr;
    engine::Widget* stepNewTrickTapRight = nullptr;
    engine::Widget* stepNewTrickTapLeft = nullptr;
    engine::Widget* stepNewTrickPanel = nullptr;
    engine::Widget* stepCombineTricks = nullptr;
    engine::Widget* stepCombineTricksTapRight = nullptr;
    engine::Widget* stepCombineTricksTapLeft = nullptr;
    engine::Widget* stepCombineTricksPanel = nullptr;
    float stepAlignedStart = 0;
    engine::Label* continueText = nullptr;
    bool spinned_at_first_try = true;
    // The arrow the spin pages show at the trick button to hold.
    engine::Widget* trickPointer = nullptr;
    // The button it points at: the first shown trick button on pages 1 and 2; else null.
    engine::Widget* tutorialPointerTarget() const;

    // On opening.
    void Show() override;
    bool OnBack() override;
    void Tick(float dt) override;

    void SetTricksPosition(bool leftHanded);
    // The debug panel's placement: 0 right, 1 left, 2 along the bottom.
    void LayoutTrickButtons(int position);

    void StartTrickInfo(int trickId, int score, float multi);
    void UpdateTrickScore(int score);
    void HideTrickInfo();
    void SetHype(float value, float max);
    bool trickInfoFading() const { return fading_; }

    void PauseButon();
    void UnpauseButon();
    void ExitButton();
    void DebugButton();
    void Reset();
    bool pauseOpen() const { return UIPause && UIPause->activeSelf(); }

    void ContinueTutorial();
    void TutorialButtonPressed();
    void StepNewTrick();
    void StepNewTrickComplete();
    void StepCombineTricks();
    void StepCombineTricksComplete();
    bool tutorialShown() const { return UITutorial && UITutorial->activeSelf(); }
    bool newTrickStepShown() const { return stepNewTrick && stepNewTrick->activeSelf(); }
    bool combineStepShown() const { return stepCombineTricks && stepCombineTricks->activeSelf(); }
    // The page on the overlay, -1 when none.
    int tutorialPage() const;

    // Trick button i (catalogue order) pressed or released: the mouse or a number key.
    void TrickButton(size_t index, bool down);
    void EdgeTrickButton(int id, bool down);
    // The tutorial's view of the run's tricks: a press (trick or edge trick)
    // while a page or a later step is up, a trick starting at step 0.
    void TutorialTrickPressed(int id, bool edgeTrick);
    void TutorialTrickStarted(int id);
    // Set when the board reports presses itself (its tutorial events).
    bool runReportsTricks = false;

private:
    void BuildTrickButtons();
    void ShowPage(int page);
    void PlaceTutorialPointer();
    void StopFade();
    void EndTrickInfo();  // hides the panel now, as the end of its fade would
    void SetTrickInfoAlpha(float a);

    bool fading_ = false;
    float fadeTime_ = 0;
    engine::Color nameImageStart_ = engine::Color::white();
    float blinkTime_ = 0;
    float pointerTime_ = 0;
    bool leftHanded_ = false;
    std::vector<float> edgeTrickSlots_;  // the layout's x of each edge button, right-handed
};

}  // namespace screens
