/*
 * Runs the in-game screen: it turns button and key presses into calls on the current board, and
 * shows the score, trick, landing and hype feedback it is given. Bind must come first, since the
 * other methods use the widgets it finds; Show then builds the trick buttons and resets the
 * panels. Tick carries the work that takes time, such as the trick panel's fade, the pointer's bob
 * and the blinking text. Pause and tutorial share the global time scale, so closing one has to
 * respect a freeze made by the other.
 */
#include "screens/UIGame.h"

#include <cmath>
#include <utility>

#include "content/Data.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/GameState.h"
#include "run/Board.h"
#include "run/UIDebug.h"

namespace screens {
namespace {
using engine::Color;
using engine::Rect;
using engine::Vector2;
namespace Mathf = engine::Mathf;

// Ids must run from 1 without gaps in this order, because the constructor copies the names into
// trickNames and other methods read them back at id - 1. TailGrab, for example, has id 4 and sits
// at trickNames[3].
constexpr std::pair<std::string_view, int> kTrickIds[] = {
    {"FrontsideAir", 1},  {"MethodAir", 2}, {"RocketAir", 3},  {"TailGrab", 4},
    {"NoseGrabFront", 5}, {"HandPlant", 6}, {"ChristAir", 7},  {"Grind", 8},
    {"Superman", 9},      {"TuckKnee", 10}, {"CandyFlip", 11}, {"NoseGrabBack", 12},
};

constexpr float kFadeSeconds = 0.7f;

GameState* Game() {
    return GameState::Instance();
}

// The run this screen shows: the board the controller answers for.
Board* RunBoard() {
    auto* gs = Game();
    return gs ? gs->board.get() : nullptr;
}

// No board counts as not crashed, so pausing still works without a run.
bool RunCrashed() {
    const Board* b = RunBoard();
    return b && b->crashed;
}

void StopRollingSound() {
    if (Board* b = RunBoard())
        if (b->boardSfx) b->boardSfx->Stop();
}

void ResetRun() {
    if (Board* b = RunBoard()) b->Reset();
}

// A press or release of a trick button, the edge tricks' own handlers included.
void PressTrick(int id, bool down) {
    Board* b = RunBoard();
    if (!b) return;
    // The hand plant and the grind have their own entry points on the board; other ids go through
    // the general call with the id passed along.
    if (id == UIGame::kHandPlant)
        b->HandPlant(down);
    else if (id == UIGame::kGrind)
        b->Grind(down);
    else
        b->Trick(id, down);
}
}  // namespace

// The match is exact, and an unlisted name gives 0, which TrickButton later ignores.
int UIGame::RunTrickId(std::string_view handlerName) {
    for (const auto& [name, id] : kTrickIds)
        if (name == handlerName) return id;
    return 0;
}

// The placeholder stays in the lookup key, so one translated term serves every percentage. The
// number is filled in by ShowLanding.
std::string UIGame::LandingRatingTerm(std::string_view rating) {
    return std::string(rating) + " ({VALUE}%)";
}

std::string_view UIGame::SpeedChangeTerm(int step) {
    return step > 0 ? "SPEED UP!" : (step < 0 ? "SPEED DOWN!" : "");
}

// Builds one or two lines. A rating of "EPIC!" with 87 percent and a step of 1 gives the
// translation of "EPIC! ({VALUE}%)" with 87 filled in, then the translated "SPEED UP!" on a second
// line. A step of 0 leaves the second line out.
void UIGame::ShowLanding(std::string_view rating, int percent, int speedStep) {
    if (!landingText) return;
    if (rating.empty()) {
        landingText->SetText("");
        return;
    }
    engine::LocalParams params;
    params.Set("VALUE", std::to_string(percent));
    std::string text = engine::Localization::TranslateWith(LandingRatingTerm(rating), params);
    if (speedStep != 0) text += "\n" + engine::Localization::Translate(SpeedChangeTerm(speedStep));
    landingText->SetText(std::move(text));
    // The landing's words take the trick panel's place: the jump is banked,
    // and a panel still fading beneath them would leave neither readable.
    EndTrickInfo();
    // Shown here at once; from then on Tick keeps the plate's visibility in step with whether the
    // text is empty.
    if (landingPlate) landingPlate->SetActive(true);
}

UIGame::UIGame() {
    name = "UIGame";
    for (const auto& [handler, id] : kTrickIds) {
        (void)id;
        trickNames.emplace_back(handler);  // terms, translated on screen
    }
}

void UIGame::Bind(engine::LayoutBinder& layout) {
    scoreText = layout.Bind<engine::Label>("scoreText");
    bestScoreText = layout.Bind<engine::Label>("bestScoreText");
    speedText = layout.Bind<engine::Label>("speedText");
    pickupText = layout.Bind<engine::Label>("pickupText");
    landingPlate = layout.Bind("landingPlate");
    landingText = layout.Bind<engine::Label>("landingPlate/landingText");
    debugText = layout.Bind<engine::Label>("debugText");

    trickInfo = layout.Bind("trickInfo");
    trickNameImage = layout.Bind<engine::Image>("trickInfo/trickNameImage");
    trickName = layout.Bind<engine::Label>("trickInfo/trickNameImage/trickName");
    trickScoreImage = layout.Bind<engine::Image>("trickInfo/trickScoreRow/trickScoreImage");
    trickScore = layout.Bind<engine::Label>("trickInfo/trickScoreRow/trickScoreImage/trickScore");
    trickMultiplierImage = layout.Bind<engine::Image>("trickInfo/trickScoreRow/trickMultiplierImage");
    trickMultiplier =
        layout.Bind<engine::Label>("trickInfo/trickScoreRow/trickMultiplierImage/trickMultiplier");
    hypeInfo = layout.Bind("hypeInfo");
    hypeFill = layout.Bind<engine::Image>("hypeInfo/hypeFill");

    // The tutorial overlay lies beneath the buttons: a trick press still
    // reaches them. It takes a tap on pointer-down, so a player who taps and
    // keeps holding is already spinning.
    auto* overlay = layout.Bind<engine::Button>("UITutorial");
    // A tap on the overlay takes the same path as a trick press during a tutorial page.
    overlay->AddPointerDownHandler([this] { TutorialButtonPressed(); });
    UITutorial = overlay;
    // The names step0 to step4 in the layout match the page numbers that ShowPage and tutorialPage
    // use.
    for (size_t i = 0; i < tutorialSteps.size(); ++i)
        tutorialSteps[i] = layout.Bind("UITutorial/step" + std::to_string(i));
    tryAgainText = layout.Bind<engine::Label>("UITutorial/step0/tryAgainText");
    continueText = layout.Bind<engine::Label>("UITutorial/step3/continueText");
    stepNewTrick = layout.Bind("UITutorial/stepNewTrick");
    stepNewTrickTapRight = layout.Bind("UITutorial/stepNewTrick/stepNewTrickTapRight");
    stepNewTrickTapLeft = layout.Bind("UITutorial/stepNewTrick/stepNewTrickTapLeft");
    stepNewTrickPanel = layout.Bind("UITutorial/stepNewTrickPanel");
    stepCombineTricks = layout.Bind("UITutorial/stepCombineTricks");
    stepCombineTricksTapRight = layout.Bind("UITutorial/stepCombineTricks/stepCombineTricksTapRight");
    stepCombineTricksTapLeft = layout.Bind("UITutorial/stepCombineTricks/stepCombineTricksTapLeft");
    stepCombineTricksPanel = layout.Bind("UITutorial/stepCombineTricksPanel");

    trickButtonsHolder = layout.Bind("trickButtonsHolder");
    edgeTricksHolder = layout.Bind("edgeTricksHolder");
    trickPointer = layout.Bind("trickPointer");
    pauseButton = layout.Bind<engine::Button>("PauseButon");
    buttonDebug = layout.Bind<engine::Button>("DebugButton");
    UIPause = layout.Bind("UIPause");
    layout.Bind<engine::Button>("UIPause/dialogue/UnpauseButon");
    layout.Bind<engine::Button>("UIPause/dialogue/ExitButton");
    OnCommand("PauseButon", [this](const std::string&) { PauseButon(); });
    OnCommand("UnpauseButon", [this](const std::string&) { UnpauseButon(); });
    OnCommand("ExitButton", [this](const std::string&) { ExitButton(); });
    OnCommand("DebugButton", [this](const std::string&) { DebugButton(); });

    // The hand plant and the grind, shown while a press would start them.
    for (int id : {kHandPlant, kGrind}) {
        auto* b = layout.Bind<engine::Button>(id == kHandPlant ? "edgeTricksHolder/ButtonHandPlant"
                                                               : "edgeTricksHolder/ButtonGrind");
        b->AddPointerDownHandler([this, id] { EdgeTrickButton(id, true); });
        b->AddPointerUpHandler([this, id] { EdgeTrickButton(id, false); });
        edgeTrickButtons.push_back(b);
        edgeTrickButtonIds.push_back(id);
        // Remembers the layout's x before any mirroring. SetTricksPosition computes from this
        // value each time, so switching hands repeatedly cannot make the buttons drift.
        edgeTrickSlots_.push_back(b->rect.anchoredPosition.x);
    }
    // One button per catalogue trick is made from this template when the screen opens.
    auto probe = engine::UiSystem::Instance().Instantiate(this, "trickButton");
    auto* made = dynamic_cast<engine::Button*>(probe.get());
    if (!made || !made->Find<engine::Label>("Text") || !made->Find<engine::Label>("trickScore"))
        layout.Problem(
            "template \"trickButton\" should be a Button with the labels \"Text\" and \"trickScore\"");
    // Starts right-handed. No trick buttons exist yet, so this places the holders and the edge
    // buttons; Show repeats it with the player's setting.
    SetTricksPosition(false);
}

// ---- Opening ----------------------------------------------------------------

void UIGame::BuildTrickButtons() {
    auto* gs = Game();
    // The buttons are built once and kept. Later openings return here, so handlers are not added
    // twice and the pointers in trickButtons stay valid.
    if (!gs || !gs->data || !trickButtons.empty()) return;
    const auto& tricks = gs->data->tricks;
    for (size_t i = 0; i < tricks.size(); ++i) {
        int id = RunTrickId(tricks[i].icon_name);
        // A known trick is shown by its name from the table; an unknown one falls back to its icon
        // name and gets a button that does not act.
        std::string term = id > 0 ? trickNames[static_cast<size_t>(id - 1)] : tricks[i].icon_name;
        auto made = engine::UiSystem::Instance().Instantiate(this, "trickButton");
        auto* b = dynamic_cast<engine::Button*>(made.get());
        if (!b) return;  // logged by Instantiate
        b->name = "trickButton" + std::to_string(i);
        if (auto* t = b->Find<engine::Label>("Text")) t->SetTerm(term);
        auto* score = b->Find<engine::Label>("trickScore");
        if (!score) score = &b->Add<engine::Label>("trickScore");  // a faulty template, named at Bind
        // The handlers capture the catalogue index, so the button, score and id lists must grow
        // together, one entry per trick and in catalogue order.
        b->AddPointerDownHandler([this, i] { TrickButton(i, true); });
        b->AddPointerUpHandler([this, i] { TrickButton(i, false); });
        // Ownership moves to the holder here. The raw pointers taken above go on pointing at the
        // same widget.
        trickButtonsHolder->AddChild(std::move(made));
        trickButtons.push_back(b);
        trickScores.push_back(score);
        trickButtonIds.push_back(id);
    }
}

// The order matters: buttons are built before they are placed, and the hand is set before a
// tutorial step opens, because the combine step picks its left or right hint from it. Widgets are
// reset even without a game state; what follows needs one.
void UIGame::Show() {
    auto* gs = Game();
    BuildTrickButtons();

    if (buttonDebug) buttonDebug->SetActive(false);
    continueText->SetActive(false);
    blinkTime_ = 0;
    UIPause->SetActive(false);
    UITutorial->SetActive(false);
    trickPointer->SetActive(false);
    for (auto* w : {stepNewTrick, stepNewTrickPanel, stepCombineTricks, stepCombineTricksPanel})
        w->SetActive(false);
    StopFade();
    // White is set first and then stored, so a fade cut short on an earlier opening cannot leave
    // its faded colour as the new starting look.
    trickNameImage->materialColor = Color::white();
    nameImageStart_ = trickNameImage->materialColor;
    trickInfo->SetActive(false);
    hypeInfo->SetActive(false);
    landingText->SetText("");

    if (!gs) return;
    trickButtonsHolder->SetActive(gs->tricksOn);
    SetTricksPosition(gs->leftHanded);

    if (gs->data) {
        const auto& tricks = gs->data->tricks;
        for (size_t i = 0; i < trickButtons.size() && i < tricks.size(); ++i) {
            if (tricks[i].id <= 0) continue;  // the basic trick keeps its layout state
            // Only tricks that are both unlocked and activated get a visible button; the loop
            // bound covers lists of different length.
            trickButtons[i]->SetActive(tricks[i].unlocked && tricks[i].activated);
        }
    }

    // The first-run tutorial has priority. The combine step is considered only once that is
    // complete, and then only with exactly three active tricks.
    if (!gs->tutorialComplete) {
        tutorialStep = 0;
        ContinueTutorial();
    } else if (!gs->trickCombineTutorialComplete && gs->data && gs->data->GetActiveTrickCount() == 3) {
        StepCombineTricks();
    }

    // The best score stays 0 when there is no data or the selected location is not found.
    int best = 0;
    if (gs->data)
        if (const auto* loc = gs->data->GetLocation(gs->data->selectedLocationId)) best = loc->highscore;
    GameState::SetLocalisedValue(*bestScoreText, "BEST", std::to_string(best));
}

// Mirrors the whole control layout for the given hand. It can be called repeatedly, since each
// position is set outright and none is adjusted from the last one.
void UIGame::SetTricksPosition(bool leftHanded) {
    leftHanded_ = leftHanded;
    auto* h = trickButtonsHolder;
    h->SetAnchor(leftHanded ? Vector2{0, 0.5f} : Vector2{1, 0.5f});
    h->SetPosition(leftHanded ? Vector2{50, -100} : Vector2{-50, -100});  // centred, so 50 is half its width
    h->SetSize({100, 500});
    // Buttons top down; the scores sit on the screen's inner side.
    for (size_t i = 0; i < trickButtons.size(); ++i) {
        trickButtons[i]->SetAnchor({0.5f, 1}).SetPivot({0.5f, 1});
        // Buttons hang from the top of the column at a pitch of 62, so the third one, index 2,
        // sits at -124. Hidden buttons keep their slot.
        trickButtons[i]->SetPosition({0, -static_cast<float>(i) * 62});
        auto* s = trickScores[i];
        s->SetAlignment(leftHanded ? engine::Align::MiddleRight : engine::Align::MiddleLeft);
        s->SetAnchor(leftHanded ? Vector2{1, 0.5f} : Vector2{0, 0.5f});
        s->SetPivot(leftHanded ? Vector2{0, 0.5f} : Vector2{1, 0.5f});
        s->SetPosition({leftHanded ? 8.0f : -8.0f, 0});
    }
    // The edge tricks on the same hand, beside the bottom of the column.
    auto* e = edgeTricksHolder;
    e->SetAnchor(leftHanded ? Vector2{0, 0} : Vector2{1, 0})
        .SetPivot(leftHanded ? Vector2{0, 0} : Vector2{1, 0});
    e->SetPosition(leftHanded ? Vector2{140, 24} : Vector2{-120, 24});
    // The hand plant keeps the outer place on either side.
    for (size_t i = 0; i < edgeTrickButtons.size(); ++i) {
        float x = edgeTrickSlots_[i];
        // Mirroring flips the sign of the stored x; the y from the layout is kept.
        edgeTrickButtons[i]->SetPosition({leftHanded ? -x : x, edgeTrickButtons[i]->rect.anchoredPosition.y});
    }
}

void UIGame::LayoutTrickButtons(int position) {
    // Position 1 means left-handed, and values other than 1 and 2 give the right-handed column.
    if (position != 2) {
        SetTricksPosition(position == 1);
        return;
    }
    auto* h = trickButtonsHolder;
    h->SetAnchor({0.5f, 0}).SetPosition({0, 50}).SetSize({900, 60});
    float n = static_cast<float>(trickButtons.size());
    for (size_t i = 0; i < trickButtons.size(); ++i) {
        trickButtons[i]->SetAnchor({0.5f, 0.5f}).SetPivot({0.5f, 0.5f});
        // Centres the row on the holder at a pitch of 110. Three buttons land at -110, 0 and 110;
        // two land at -55 and 55.
        trickButtons[i]->SetPosition({(static_cast<float>(i) - (n - 1) / 2) * 110, 0});
    }
}

// ---- Trick info -------------------------------------------------------------

void UIGame::StopFade() {
    fading_ = false;
    fadeTime_ = 0;
}

// Changes only the alpha, so each image and label keeps its own colour.
void UIGame::SetTrickInfoAlpha(float a) {
    for (engine::Image* img : {trickNameImage, trickScoreImage, trickMultiplierImage}) {
        Color c = img->materialColor;
        c.a = a;
        img->materialColor = c;
    }
    for (engine::Label* l : {trickName, trickScore, trickMultiplier}) {
        Color c = l->color;
        c.a = a;
        l->SetColor(c);
    }
}

// Opens the panel for a new trick. Any running fade is stopped and full alpha restored first,
// otherwise the new trick would appear half faded and go on fading.
void UIGame::StartTrickInfo(int trickId, int score, float multi) {
    landingText->SetText("");  // a new trick's panel takes the place back
    landingPlate->SetActive(false);
    StopFade();
    SetTrickInfoAlpha(1);
    // An id outside the name table leaves the previous name in place instead of reading past its
    // end.
    if (trickId >= 1 && static_cast<size_t>(trickId) <= trickNames.size())
        trickName->SetTerm(trickNames[static_cast<size_t>(trickId - 1)]);
    // Forgets the last score, so the next UpdateTrickScore writes its text even if the number
    // equals one shown for an earlier trick.
    prevTrickScore = -1;
    trickScoreImage->SetActive(true);
    trickScore->SetActive(true);
    trickScore->SetText(std::to_string(score));
    // A multiplier of 1 or less is hidden, as it adds nothing to show; 1.5 would read "1.5x".
    bool showMulti = multi > 1;
    trickMultiplierImage->SetActive(showMulti);
    trickMultiplier->SetActive(showMulti);
    if (showMulti) trickMultiplier->SetText(engine::Format("{0:F1}x", multi));
    trickInfo->SetActive(true);
}

void UIGame::EndTrickInfo() {
    // Must be read before StopFade clears the flag, since it decides whether the faded look has to
    // be undone.
    bool wasFading = fading_;
    StopFade();
    if (!trickInfo->activeSelf()) return;
    trickInfo->SetActive(false);
    if (!wasFading) return;
    // Back to the look it faded from, for the next trick.
    SetTrickInfoAlpha(1);
    Color c = nameImageStart_;
    c.a = 1;
    trickNameImage->materialColor = c;
}

// Meant for frequent calls: the label is rewritten only when the number differs from the last one.
void UIGame::UpdateTrickScore(int score) {
    trickScoreImage->SetActive(true);
    trickScore->SetActive(true);
    if (score != prevTrickScore) {
        trickScore->SetText(std::to_string(score));
        prevTrickScore = score;
    }
}

// Starts the fade and leaves the panel visible; Tick does the fading and EndTrickInfo hides it at
// the end. On an inactive screen no fade is started.
void UIGame::HideTrickInfo() {
    StopFade();
    if (!activeInHierarchy()) return;
    nameImageStart_ = trickNameImage->materialColor;
    nameImageStart_.a = 1;
    fading_ = true;
}

// The bar shows only for a positive value, and a zero max is refused before the division. A value
// of 30 with a max of 120 fills a quarter.
void UIGame::SetHype(float value, float max) {
    if (value > 0 && max != 0) {
        hypeInfo->SetActive(true);
        hypeFill->SetFillAmount(value / max);
    } else {
        hypeInfo->SetActive(false);
    }
}

// ---- Pause ------------------------------------------------------------------

void UIGame::PauseButon() {
    // After a crash the pause is refused, so the time scale is left alone.
    if (RunCrashed()) return;
    StopRollingSound();
    engine::Time::setTimeScale(0);
    UIPause->SetActive(true);
    auto* gs = Game();
    if (gs && gs->musicOn) {
        gs->SetMusicVolume(0.25f);
        gs->FadeInMusic();
    }
}

// Resumes the run unless a tutorial step still needs it frozen. Pages 1 to 3 stop time while pages
// 0 and 4 do not, and the two later steps are asked separately because tutorialPage gives -1 for
// them.
void UIGame::UnpauseButon() {
    // A tutorial page that froze the run stays frozen under the pause.
    int page = tutorialPage();
    bool frozen = (page >= 1 && page <= 3) || newTrickStepShown() || combineStepShown();
    engine::Time::setTimeScale(frozen ? 0.0f : 1.0f);
    UIPause->SetActive(false);
    if (auto* gs = Game()) gs->FadeOutMusic();
}

void UIGame::ExitButton() {
    // Time runs again before the reset, so a run left from the pause menu does not start over
    // frozen.
    engine::Time::setTimeScale(1);
    UIPause->SetActive(false);
    ResetRun();
    if (auto* gs = Game()) gs->ClearPickups();
}

void UIGame::DebugButton() {
    if (RunCrashed()) return;
    StopRollingSound();
    engine::Time::setTimeScale(0);
    if (auto* scene = engine::Scene::Current())
        if (auto* panel = scene->FindObjectOfType<UIDebug>(true)) panel->Show();
}

void UIGame::Reset() {
    ResetRun();
}

bool UIGame::OnBack() {
    if (pauseOpen())
        UnpauseButon();
    else
        PauseButon();
    // The press is always used up here, even when PauseButon refuses after a crash.
    return true;
}

// ---- Tutorial ---------------------------------------------------------------

int UIGame::tutorialPage() const {
    // Closing the overlay leaves its page widget active, so the overlay has to be tested first;
    // otherwise a dismissed page would still count as shown.
    if (!tutorialShown()) return -1;
    for (size_t i = 0; i < tutorialSteps.size(); ++i)
        if (tutorialSteps[i]->activeSelf()) return static_cast<int>(i);
    return -1;
}

// Shows one page and hides the others, then places the pointer at once so it does not wait for the
// next Tick.
void UIGame::ShowPage(int page) {
    for (size_t i = 0; i < tutorialSteps.size(); ++i)
        tutorialSteps[i]->SetActive(static_cast<int>(i) == page);
    UITutorial->SetActive(true);
    PlaceTutorialPointer();
}

engine::Widget* UIGame::tutorialPointerTarget() const {
    int page = tutorialPage();
    // Only pages 1 and 2 ask for a trick button to be held.
    if (page != 1 && page != 2) return nullptr;
    if (!trickButtonsHolder->activeInHierarchy()) return nullptr;
    for (engine::Button* b : trickButtons)
        if (b->activeSelf()) return b;
    return nullptr;
}

void UIGame::PlaceTutorialPointer() {
    engine::Widget* target = tutorialPointerTarget();
    trickPointer->SetActive(target != nullptr);
    if (!target) return;
    // The tip at the button's inner side, bobbing toward it.
    Rect r = target->LocalRect();
    float inner = leftHanded_ ? r.xMax() : r.xMin();
    // The button and the pointer have different parents, so the point goes from the button's space
    // to the screen and then back into this screen's local space.
    Vector2 screen = target->LocalToScreen().Apply({inner, r.center().y});
    engine::Affine2 toLocal;
    // A transform that cannot be inverted, such as one scaled to zero, leaves the pointer where it
    // was.
    if (!LocalToScreen().Invert(toLocal)) return;
    Vector2 local = toLocal.Apply(screen);
    // The sine is shifted to the range 0 to 1, so the bob runs from 0 to 10 and the gap from 8 to
    // 18, at 1.2 cycles per unit of pointerTime_.
    float bob = 10 * (0.5f + 0.5f * std::sin(pointerTime_ * 2 * Mathf::PI * 1.2f));
    float gap = 8 + bob;
    local.x += leftHanded_ ? gap : -gap;
    trickPointer->SetAnchor({0.5f, 0.5f});
    // The anchor is the screen's centre, so the centre is subtracted to turn a local point into an
    // offset from it.
    trickPointer->SetPosition(local - LocalRect().center());
    trickPointer->SetRotation(leftHanded_ ? 180.0f : 0.0f);
}

// Shows the page for the current tutorialStep without advancing it. Pages 1 to 3 freeze the run
// until TutorialButtonPressed releases it.
void UIGame::ContinueTutorial() {
    auto* gs = Game();
    switch (tutorialStep) {
        case 0:
            spinned_at_first_try = true;
            tryAgainText->SetActive(gs && gs->tutorialTries > 0);
            ShowPage(0);
            break;
        case 1:
            StopRollingSound();
            engine::Time::setTimeScale(0);
            ShowPage(1);
            break;
        case 2:
            // Reaching this page means the first try had no spin; the flag stays false for the
            // later step events until page 0 sets it again.
            spinned_at_first_try = false;
            engine::Time::setTimeScale(0);
            ShowPage(2);
            break;
        case 3:
            engine::Time::setTimeScale(0);
            ShowPage(3);
            continueText->SetActive(false);
            blinkTime_ = 0;
            // Unscaled time is used because the game clock has just been stopped and would never
            // reach the 5 second mark in Tick.
            stepAlignedStart = engine::Time::unscaledTime();
            if (hooks.tutorialStepEvent) hooks.tutorialStepEvent("spin_completed", spinned_at_first_try);
            break;
        case 4:
            ShowPage(4);
            break;
        default:
            break;
    }
}

// Answers a tap or trick press by hiding the overlay and letting the run go on. Steps 0 and 1 also
// advance tutorialStep; the others leave it as it is.
void UIGame::TutorialButtonPressed() {
    switch (tutorialStep) {
        case 0:
            tutorialStep = 1;
            UITutorial->SetActive(false);
            // The check keeps a drop-in that is already running from being started a second time.
            if (Board* b = RunBoard(); b && !b->dropInRunning) b->StartDropIn();
            break;
        case 1:
            engine::Time::setTimeScale(1);
            tutorialStep = 2;
            UITutorial->SetActive(false);
            break;
        case 3:
            engine::Time::setTimeScale(1);
            UITutorial->SetActive(false);
            if (hooks.tutorialStepEvent) hooks.tutorialStepEvent("board_aligned", spinned_at_first_try);
            break;
        case 4:
            engine::Time::setTimeScale(1);
            UITutorial->SetActive(false);
            if (hooks.tutorialStepEvent)
                hooks.tutorialStepEvent("spin_more_to_go_higher", spinned_at_first_try);
            break;
        default:
            engine::Time::setTimeScale(1);
            UITutorial->SetActive(false);
            break;
    }
    PlaceTutorialPointer();
}

// Freezes the run and puts this step on the shared overlay. The numbered pages are hidden first,
// so tutorialPage reports none while it is up.
void UIGame::StepNewTrick() {
    engine::Time::setTimeScale(0);
    for (auto* p : tutorialSteps) p->SetActive(false);
    UITutorial->SetActive(true);
    stepNewTrick->SetActive(true);
    stepNewTrickTapRight->SetActive(!leftHanded_);
    stepNewTrickTapLeft->SetActive(leftHanded_);
    stepNewTrickPanel->SetActive(true);
}

// Marks the step as done, then undoes what StepNewTrick set up: the time scale, its two widgets
// and the overlay.
void UIGame::StepNewTrickComplete() {
    if (auto* gs = Game()) gs->trickTutorialComplete = true;
    engine::Time::setTimeScale(1);
    stepNewTrick->SetActive(false);
    stepNewTrickPanel->SetActive(false);
    UITutorial->SetActive(false);
}

// Works like StepNewTrick with its own widgets, and shows the tap hint for the hand in use.
void UIGame::StepCombineTricks() {
    engine::Time::setTimeScale(0);
    for (auto* p : tutorialSteps) p->SetActive(false);
    UITutorial->SetActive(true);
    stepCombineTricks->SetActive(true);
    stepCombineTricksTapRight->SetActive(!leftHanded_);
    stepCombineTricksTapLeft->SetActive(leftHanded_);
    stepCombineTricksPanel->SetActive(true);
}

void UIGame::StepCombineTricksComplete() {
    if (auto* gs = Game()) gs->trickCombineTutorialComplete = true;
    engine::Time::setTimeScale(1);
    stepCombineTricks->SetActive(false);
    stepCombineTricksPanel->SetActive(false);
    UITutorial->SetActive(false);
}

void UIGame::TrickButton(size_t index, bool down) {
    if (index >= trickButtonIds.size()) return;
    int id = trickButtonIds[index];
    if (id <= 0) return;
    if (down && !runReportsTricks) {
        // Without the run's own report the screen counts its presses itself.
        bool started = tutorialStep == 0;
        TutorialTrickPressed(id, false);
        if (started) TutorialTrickStarted(id);
    }
    // The board gets the press after the tutorial, so any freeze the tutorial lifts is already
    // gone. Releases skip the tutorial and come straight here.
    PressTrick(id, down);
}

void UIGame::EdgeTrickButton(int id, bool down) {
    if (down && !runReportsTricks) TutorialTrickPressed(id, true);
    PressTrick(id, down);
}

// A later step ends only on a trick other than the basic one, that is an id above 1 or an edge
// trick. A basic press is not counted, and the return keeps it from reaching the first-run pages.
void UIGame::TutorialTrickPressed(int id, bool edgeTrick) {
    if (newTrickStepShown() || combineStepShown()) {
        if (id > 1 || edgeTrick) {
            if (newTrickStepShown()) StepNewTrickComplete();
            if (combineStepShown()) StepCombineTricksComplete();
        }
        return;
    }
    auto* gs = Game();
    if (gs && !gs->tutorialComplete && tutorialShown()) TutorialButtonPressed();
}

// Moves the first-run tutorial past step 0 even when its page is no longer on the overlay, which
// TutorialTrickPressed requires.
void UIGame::TutorialTrickStarted(int) {
    auto* gs = Game();
    if (gs && !gs->tutorialComplete && tutorialStep == 0 && !newTrickStepShown() && !combineStepShown())
        TutorialButtonPressed();
}

// ---- Per frame --------------------------------------------------------------

void UIGame::Tick(float dt) {
    (void)dt;
    // Number keys hold the visible trick buttons, top down (a desktop convenience).
    using engine::Input;
    using engine::KeyCode;
    // Counts shown buttons only, so the keys follow what the player sees. With the second of three
    // buttons hidden, key 2 works the third. The loop ends after nine, one for each of the keys 1
    // to 9.
    size_t visible = 0;
    for (size_t i = 0; i < trickButtons.size() && visible < 9; ++i) {
        if (!trickButtons[i]->activeSelf()) continue;
        auto key = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + static_cast<int>(visible));
        ++visible;
        if (pauseOpen()) continue;
        if (Input::GetKeyDown(key)) TrickButton(i, true);
        if (Input::GetKeyUp(key)) TrickButton(i, false);
    }
    // The landing's words on their plate, which reads over sand and snow alike.
    landingPlate->SetActive(!landingText->text().empty());
    // The edge-trick buttons come up while riding toward the coping in reach.
    for (size_t i = 0; i < edgeTrickButtons.size(); ++i) {
        // Not over a first-run page: it asks for the trick button alone, with the run frozen.
        bool ready = !pauseOpen() && tutorialPage() < 0 && trickButtonsHolder->activeSelf() &&
                     hooks.edgeTrickReady && hooks.edgeTrickReady(edgeTrickButtonIds[i]);
        edgeTrickButtons[i]->SetActive(ready);
    }

    if (fading_) {
        // A paused or frozen run therefore holds the fade where it is.
        fadeTime_ += engine::Time::deltaTime();  // game time
        float t = fadeTime_;
        float k = std::fmin(1.0f, t / kFadeSeconds);
        for (engine::Image* img : {trickNameImage, trickScoreImage, trickMultiplierImage}) {
            Color c = nameImageStart_;
            // Images fade evenly from the stored starting colour: after 0.35 s of the 0.7 s, half
            // the alpha is left.
            c.a = nameImageStart_.a * (1 - k);
            img->materialColor = c;
        }
        // Labels start slowly and then drop faster, as the cube of the time grows. The factor
        // applies to the alpha left by the last frame, so the reductions build on each other; it
        // is about 0.18 at 0.5 s and 0.49 at the end, where hiding the panel removes what remains.
        float f = std::fmin(1.0f, t * t * t / kFadeSeconds);
        for (engine::Label* l : {trickName, trickScore, trickMultiplier}) {
            Color c = l->color;
            c.a = c.a + (0 - c.a) * f;
            l->SetColor(c);
        }
        if (t >= kFadeSeconds) EndTrickInfo();
    }

    pointerTime_ += dt;
    PlaceTutorialPointer();

    // Page 3 waits for the player; after 5 s the continue text blinks.
    if (tutorialPage() == 3 && engine::Time::unscaledTime() - stepAlignedStart > 5) {
        blinkTime_ += dt;
        // Each one-second cycle shows the text for 0.6 s and hides it for 0.4 s.
        continueText->SetActive(std::fmod(blinkTime_, 1.0f) < 0.6f);
    }
}

}  // namespace screens
