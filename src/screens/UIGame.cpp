#include "screens/UIGame.h"

#include <cmath>
#include <utility>

#include "content/Data.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/GameState.h"
#include "screens/Style.h"

namespace screens {
namespace {
using engine::Color;
using engine::Rect;
using engine::Vector2;
namespace Mathf = engine::Mathf;

constexpr std::pair<std::string_view, int> kTrickIds[] = {
    {"FrontsideAir", 1},  {"MethodAir", 2}, {"RocketAir", 3},  {"TailGrab", 4},
    {"NoseGrabFront", 5}, {"HandPlant", 6}, {"ChristAir", 7},  {"Grind", 8},
    {"Superman", 9},      {"TuckKnee", 10}, {"CandyFlip", 11}, {"NoseGrabBack", 12},
};

constexpr float kFadeSeconds = 0.7f;

// The tutorial overlay: it takes a tap on pointer-down, so a player who taps
// and keeps holding is already spinning.
class TapArea : public engine::Widget {
public:
    std::function<void()> onDown;
    TapArea() { raycastTarget = true; }
    const char* TypeName() const override { return "TapArea"; }
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const engine::PointerEvent&) override {
        if (onDown) onDown();
    }
};

engine::Widget& AddPage(engine::Widget& overlay, int index, const char* term, float y) {
    auto& page = overlay.Add<engine::Widget>("step" + std::to_string(index));
    page.Stretch();
    auto& box = AddPanel(page, "box", colors::kShade, {760, 130}, {0, y}, 22);
    AddLabel(box, "text", term, 34, {720, 120});
    return page;
}

constexpr float kPointerLength = 130;

// An arrow pointing along +x with its tip at the right middle of `arrow`;
// grow widens every part (an outline drawn beneath).
void AddArrow(engine::Widget& arrow, Color color, float grow) {
    const float tip = kPointerLength * 0.5f, bar = 46, thick = 16 + grow;
    AddPanel(arrow, "shaft", color, {90 + grow, thick}, {tip - 51, 0}, thick * 0.5f);
    float along = (bar * 0.5f - 4) * 0.7071f;  // the bars' ends meet just inside the tip
    AddPanel(arrow, "headUp", color, {bar + grow, thick}, {tip - along, along}, thick * 0.5f)
        .SetRotation(-45);
    AddPanel(arrow, "headDown", color, {bar + grow, thick}, {tip - along, -along}, thick * 0.5f)
        .SetRotation(45);
}

GameState* Game() {
    return GameState::Instance();
}
}  // namespace

int UIGame::RunTrickId(std::string_view handlerName) {
    for (const auto& [name, id] : kTrickIds)
        if (name == handlerName) return id;
    return 0;
}

std::string UIGame::LandingRatingTerm(std::string_view rating) {
    return std::string(rating) + " ({VALUE}%)";
}

std::string_view UIGame::SpeedChangeTerm(int step) {
    return step > 0 ? "SPEED UP!" : (step < 0 ? "SPEED DOWN!" : "");
}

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
}

UIGame::UIGame() {
    name = "UIGame";
    layout = "-";
    for (const auto& [handler, id] : kTrickIds) {
        (void)id;
        trickNames.emplace_back(handler);  // terms, translated on screen
    }

    // Counters along the top, on dark plates so they read over any sky.
    AddPanel(*this, "scorePlate", {0.05f, 0.06f, 0.1f, 0.45f}, {300, 120}, {0, -16}, 22)
        .SetAnchor({0.5f, 1})
        .SetPivot({0.5f, 1});
    AddPanel(*this, "counterPlate", {0.05f, 0.06f, 0.1f, 0.45f}, {280, 92}, {-12, -16}, 18)
        .SetAnchor({1, 1})
        .SetPivot({1, 1});
    scoreText = &AddLabel(*this, "scoreText", "", 64, {500, 80});
    scoreText->SetAnchor({0.5f, 1}).SetPosition({0, -56});
    scoreText->SetText("0");
    bestScoreText = &AddLabel(*this, "bestScoreText", "BEST {BEST}", 24, {400, 36});
    bestScoreText->SetAnchor({0.5f, 1}).SetPosition({0, -108});
    bestScoreText->SetColor(colors::kGold);
    speedText = &AddLabel(*this, "speedText", "Speed {SPEED}", 24, {260, 36});
    speedText->SetAnchor({1, 1}).SetPivot({1, 1}).SetPosition({-24, -24});
    speedText->SetAlignment(engine::Align::MiddleRight);
    speedText->SetParameter("SPEED", "0");
    pickupText = &AddLabel(*this, "pickupText", "", 28, {260, 40});
    pickupText->SetAnchor({1, 1}).SetPivot({1, 1}).SetPosition({-24, -62});
    pickupText->SetAlignment(engine::Align::MiddleRight);
    pickupText->SetColor(colors::kGold);
    landingText = &AddLabel(*this, "landingText", "", 56, {700, 90});
    landingText->SetAnchor({0.5f, 0.5f}).SetPosition({0, 110});
    landingText->SetColor(colors::kGold);
    debugText = &AddLabel(*this, "debugText", "", 16, {520, 30});
    debugText->SetAnchor({0, 0}).SetPivot({0, 0}).SetPosition({12, 8});
    debugText->SetAlignment(engine::Align::LowerLeft);
    debugText->plain = true;

    // Trick info and hype bar, above the skater.
    auto& info = Add<engine::Widget>("trickInfo");
    info.SetAnchor({0.5f, 1}).SetSize({420, 160}).SetPosition({0, -210});
    trickInfo = &info;
    trickNameImage = &AddPanel(info, "trickNameImage", {0.1f, 0.12f, 0.2f, 0.75f}, {400, 56}, {0, 40});
    trickName = &AddLabel(*trickNameImage, "trickName", "", 34, {390, 52});
    trickScoreImage = &AddPanel(info, "trickScoreImage", {0.1f, 0.12f, 0.2f, 0.75f}, {180, 44}, {-60, -18});
    trickScore = &AddLabel(*trickScoreImage, "trickScore", "", 30, {170, 40});
    trickMultiplierImage =
        &AddPanel(info, "trickMultiplierImage", {0.55f, 0.25f, 0.1f, 0.85f}, {110, 44}, {100, -18});
    trickMultiplier = &AddLabel(*trickMultiplierImage, "trickMultiplier", "", 30, {100, 40});
    trickMultiplier->SetColor(colors::kGold);

    auto& hype = AddPanel(*this, "hypeInfo", {0.3f, 0.33f, 0.45f, 0.7f}, {360, 22}, {0, -300}, 11);
    hype.SetAnchor({0.5f, 1});
    hypeInfo = &hype;
    hypeFill = &AddPanel(hype, "hypeFill", {1.0f, 0.45f, 0.15f, 1}, {352, 14}, {}, 7);
    hypeFill->filled = true;
    hypeFill->fillMethod = engine::FillMethod::Horizontal;

    // The tutorial overlay lies beneath the buttons: a trick press still reaches them.
    auto& overlay = Add<TapArea>("UITutorial");
    overlay.Stretch();
    overlay.onDown = [this] { TutorialButtonPressed(); };
    UITutorial = &overlay;
    tutorialSteps[0] = &AddPage(overlay, 0, "Tap anywhere to drop in", -180);
    tutorialSteps[1] = &AddPage(overlay, 1, "Hold the trick button to spin", -180);
    tutorialSteps[2] =
        &AddPage(overlay, 2, "Keep holding the trick button until the board turns all the way round", -180);
    tutorialSteps[3] = &AddPage(overlay, 3, "Land with the board lined up with the ramp", -180);
    tutorialSteps[4] = &AddPage(overlay, 4, "Spin more to go higher", -180);
    tryAgainText = &AddLabel(*tutorialSteps[0], "tryAgainText", "Try again!", 40, {500, 60}, {0, -80});
    tryAgainText->SetColor(colors::kGold);
    continueText = &AddLabel(*tutorialSteps[3], "continueText", "Tap to continue", 28, {500, 40}, {0, -270});
    continueText->SetColor(colors::kGold);

    auto later = [&overlay](std::string base, const char* term, engine::Widget*& step, engine::Widget*& right,
                            engine::Widget*& left, engine::Widget*& panel) {
        auto& s = overlay.Add<engine::Widget>(base);
        s.Stretch();
        step = &s;
        auto& p = AddPanel(overlay, base + "Panel", colors::kShade, {640, 120}, {0, -170}, 22);
        AddLabel(p, "text", term, 30, {600, 110});
        panel = &p;
        right = &AddLabel(s, base + "TapRight", "Tap here", 28, {200, 60}, {-190, 0});
        right->SetAnchor({1, 0.5f});
        static_cast<engine::Label*>(right)->SetColor(colors::kGold);
        left = &AddLabel(s, base + "TapLeft", "Tap here", 28, {200, 60}, {190, 0});
        left->SetAnchor({0, 0.5f});
        static_cast<engine::Label*>(left)->SetColor(colors::kGold);
    };
    later("stepNewTrick", "You have a new trick! Press it in the air", stepNewTrick, stepNewTrickTapRight,
          stepNewTrickTapLeft, stepNewTrickPanel);
    later("stepCombineTricks", "Press two tricks in one jump to combine them", stepCombineTricks,
          stepCombineTricksTapRight, stepCombineTricksTapLeft, stepCombineTricksPanel);

    auto& holder = Add<engine::Widget>("trickButtonsHolder");
    trickButtonsHolder = &holder;
    SetTricksPosition(false);

    // The spin pages' arrow at the trick button, above the buttons.
    auto& pointer = Add<engine::Widget>("trickPointer");
    pointer.SetSize({kPointerLength, 70}).SetPivot({1, 0.5f});
    AddArrow(pointer, colors::kShade, 5);
    AddArrow(pointer, colors::kGold, 0);
    pointer.SetActive(false);
    trickPointer = &pointer;

    pauseButton = &AddButton(*this, "PauseButon", "II", colors::kButton, {84, 84}, {}, 34);
    pauseButton->SetAnchor({0, 1}).SetPivot({0, 1}).SetPosition({20, -20});
    AddTapSound(*pauseButton);
    pauseButton->AddClickHandler([this] { PauseButon(); });
    buttonDebug = &AddButton(*this, "DebugButton", "Tuning", colors::kButton, {140, 60});
    buttonDebug->SetAnchor({0, 1}).SetPivot({0, 1}).SetPosition({120, -30});
    buttonDebug->AddClickHandler([this] { DebugButton(); });

    // The pause dialog, modal over the run.
    auto& pause = Add<engine::Widget>("UIPause");
    pause.Stretch();
    pause.blocksBeneath = true;
    UIPause = &pause;
    AddPanel(pause, "background", colors::kShade, {}).Stretch();
    auto& box = AddPanel(pause, "dialogue", colors::kPanel, {520, 380});
    AddLabel(box, "title", "Paused", 48, {460, 70}, {0, 120});
    auto& resume = AddButton(box, "UnpauseButon", "Resume", colors::kPlay, {320, 84}, {0, 10}, 34);
    AddTapSound(resume);
    resume.AddClickHandler([this] { UnpauseButon(); });
    auto& exit = AddButton(box, "ExitButton", "Exit run", colors::kDanger, {320, 84}, {0, -110}, 34);
    AddTapSound(exit, true);
    exit.AddClickHandler([this] { ExitButton(); });
    // The layout's other binding: back to the menu.
    exit.AddClickHandler([] {
        if (auto* gs = Game(); gs && gs->gameUI) gs->gameUI->ChangeState(gameState::MainMenu);
    });
    pause.SetActive(false);
}

// ---- Opening ----------------------------------------------------------------

void UIGame::BuildTrickButtons() {
    auto* gs = Game();
    if (!gs || !gs->data || !trickButtons.empty()) return;
    const auto& tricks = gs->data->tricks;
    for (size_t i = 0; i < tricks.size(); ++i) {
        int id = RunTrickId(tricks[i].icon_name);
        std::string term = id > 0 ? trickNames[static_cast<size_t>(id - 1)] : tricks[i].icon_name;
        auto& b = AddButton(*trickButtonsHolder, "trickButton" + std::to_string(i), term,
                            {0.2f, 0.3f, 0.55f, 0.92f}, {100, 56}, {}, 17);
        b.tintOnPress = true;
        b.AddPointerDownHandler([this, i] { TrickButton(i, true); });
        b.AddPointerUpHandler([this, i] { TrickButton(i, false); });
        auto& score = AddLabel(b, "trickScore", "", 20, {90, 30});
        score.SetColor(colors::kGold);
        score.plain = true;
        trickButtons.push_back(&b);
        trickScores.push_back(&score);
        trickButtonIds.push_back(id);
    }
}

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
            trickButtons[i]->SetActive(tricks[i].unlocked && tricks[i].activated);
        }
    }

    if (!gs->tutorialComplete) {
        tutorialStep = 0;
        ContinueTutorial();
    } else if (!gs->trickCombineTutorialComplete && gs->data && gs->data->GetActiveTrickCount() == 3) {
        StepCombineTricks();
    }

    int best = 0;
    if (gs->data)
        if (const auto* loc = gs->data->GetLocation(gs->data->selectedLocationId)) best = loc->highscore;
    GameState::SetLocalisedValue(*bestScoreText, "BEST", std::to_string(best));
}

void UIGame::SetTricksPosition(bool leftHanded) {
    leftHanded_ = leftHanded;
    auto* h = trickButtonsHolder;
    h->SetAnchor(leftHanded ? Vector2{0, 0.5f} : Vector2{1, 0.5f});
    h->SetPosition(leftHanded ? Vector2{20, -100} : Vector2{-50, -100});
    h->SetSize({100, 500});
    // Buttons top down; the scores sit on the screen's inner side.
    for (size_t i = 0; i < trickButtons.size(); ++i) {
        trickButtons[i]->SetAnchor({0.5f, 1}).SetPivot({0.5f, 1});
        trickButtons[i]->SetPosition({0, -static_cast<float>(i) * 62});
        auto* s = trickScores[i];
        s->SetAlignment(leftHanded ? engine::Align::MiddleRight : engine::Align::MiddleLeft);
        s->SetAnchor(leftHanded ? Vector2{1, 0.5f} : Vector2{0, 0.5f});
        s->SetPivot(leftHanded ? Vector2{0, 0.5f} : Vector2{1, 0.5f});
        s->SetPosition({leftHanded ? 8.0f : -8.0f, 0});
    }
}

void UIGame::LayoutTrickButtons(int position) {
    if (position != 2) {
        SetTricksPosition(position == 1);
        return;
    }
    auto* h = trickButtonsHolder;
    h->SetAnchor({0.5f, 0}).SetPosition({0, 50}).SetSize({900, 60});
    float n = static_cast<float>(trickButtons.size());
    for (size_t i = 0; i < trickButtons.size(); ++i) {
        trickButtons[i]->SetAnchor({0.5f, 0.5f}).SetPivot({0.5f, 0.5f});
        trickButtons[i]->SetPosition({(static_cast<float>(i) - (n - 1) / 2) * 110, 0});
    }
}

// ---- Trick info -------------------------------------------------------------

void UIGame::StopFade() {
    fading_ = false;
    fadeTime_ = 0;
}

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

void UIGame::StartTrickInfo(int trickId, int score, float multi) {
    StopFade();
    SetTrickInfoAlpha(1);
    if (trickId >= 1 && static_cast<size_t>(trickId) <= trickNames.size())
        trickName->SetTerm(trickNames[static_cast<size_t>(trickId - 1)]);
    prevTrickScore = -1;
    trickScoreImage->SetActive(true);
    trickScore->SetActive(true);
    trickScore->SetText(std::to_string(score));
    bool showMulti = multi > 1;
    trickMultiplierImage->SetActive(showMulti);
    trickMultiplier->SetActive(showMulti);
    if (showMulti) trickMultiplier->SetText(engine::Format("{0:F1}x", multi));
    trickInfo->SetActive(true);
}

void UIGame::UpdateTrickScore(int score) {
    trickScoreImage->SetActive(true);
    trickScore->SetActive(true);
    if (score != prevTrickScore) {
        trickScore->SetText(std::to_string(score));
        prevTrickScore = score;
    }
}

void UIGame::HideTrickInfo() {
    StopFade();
    if (!activeInHierarchy()) return;
    nameImageStart_ = trickNameImage->materialColor;
    nameImageStart_.a = 1;
    fading_ = true;
}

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
    if (hooks.crashed && hooks.crashed()) return;
    if (hooks.stopRollingSound) hooks.stopRollingSound();
    engine::Time::setTimeScale(0);
    UIPause->SetActive(true);
    auto* gs = Game();
    if (gs && gs->musicOn) {
        gs->SetMusicVolume(0.25f);
        gs->FadeInMusic();
    }
}

void UIGame::UnpauseButon() {
    // A tutorial page that froze the run stays frozen under the pause.
    int page = tutorialPage();
    bool frozen = (page >= 1 && page <= 3) || newTrickStepShown() || combineStepShown();
    engine::Time::setTimeScale(frozen ? 0.0f : 1.0f);
    UIPause->SetActive(false);
    if (auto* gs = Game()) gs->FadeOutMusic();
}

void UIGame::ExitButton() {
    engine::Time::setTimeScale(1);
    UIPause->SetActive(false);
    if (hooks.resetBoard) hooks.resetBoard();
    if (hooks.clearPickups) hooks.clearPickups();
}

void UIGame::DebugButton() {
    if (hooks.crashed && hooks.crashed()) return;
    if (hooks.stopRollingSound) hooks.stopRollingSound();
    engine::Time::setTimeScale(0);
    if (hooks.openDebugPanel) hooks.openDebugPanel();
}

void UIGame::Reset() {
    if (hooks.resetBoard) hooks.resetBoard();
}

bool UIGame::OnBack() {
    if (pauseOpen())
        UnpauseButon();
    else
        PauseButon();
    return true;
}

// ---- Tutorial ---------------------------------------------------------------

int UIGame::tutorialPage() const {
    if (!tutorialShown()) return -1;
    for (size_t i = 0; i < tutorialSteps.size(); ++i)
        if (tutorialSteps[i]->activeSelf()) return static_cast<int>(i);
    return -1;
}

void UIGame::ShowPage(int page) {
    for (size_t i = 0; i < tutorialSteps.size(); ++i)
        tutorialSteps[i]->SetActive(static_cast<int>(i) == page);
    UITutorial->SetActive(true);
    PlaceTutorialPointer();
}

engine::Widget* UIGame::tutorialPointerTarget() const {
    int page = tutorialPage();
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
    Vector2 screen = target->LocalToScreen().Apply({inner, r.center().y});
    engine::Affine2 toLocal;
    if (!LocalToScreen().Invert(toLocal)) return;
    Vector2 local = toLocal.Apply(screen);
    float bob = 10 * (0.5f + 0.5f * std::sin(pointerTime_ * 2 * Mathf::PI * 1.2f));
    float gap = 8 + bob;
    local.x += leftHanded_ ? gap : -gap;
    trickPointer->SetAnchor({0.5f, 0.5f});
    trickPointer->SetPosition(local - LocalRect().center());
    trickPointer->SetRotation(leftHanded_ ? 180.0f : 0.0f);
}

void UIGame::ContinueTutorial() {
    auto* gs = Game();
    switch (tutorialStep) {
        case 0:
            spinned_at_first_try = true;
            tryAgainText->SetActive(gs && gs->tutorialTries > 0);
            ShowPage(0);
            break;
        case 1:
            if (hooks.stopRollingSound) hooks.stopRollingSound();
            engine::Time::setTimeScale(0);
            ShowPage(1);
            break;
        case 2:
            spinned_at_first_try = false;
            engine::Time::setTimeScale(0);
            ShowPage(2);
            break;
        case 3:
            engine::Time::setTimeScale(0);
            ShowPage(3);
            continueText->SetActive(false);
            blinkTime_ = 0;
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

void UIGame::TutorialButtonPressed() {
    switch (tutorialStep) {
        case 0:
            tutorialStep = 1;
            UITutorial->SetActive(false);
            if (!(hooks.dropInRunning && hooks.dropInRunning()) && hooks.startDropIn) hooks.startDropIn();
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

void UIGame::StepNewTrick() {
    engine::Time::setTimeScale(0);
    for (auto* p : tutorialSteps) p->SetActive(false);
    UITutorial->SetActive(true);
    stepNewTrick->SetActive(true);
    stepNewTrickTapRight->SetActive(!leftHanded_);
    stepNewTrickTapLeft->SetActive(leftHanded_);
    stepNewTrickPanel->SetActive(true);
}

void UIGame::StepNewTrickComplete() {
    if (auto* gs = Game()) gs->trickTutorialComplete = true;
    engine::Time::setTimeScale(1);
    stepNewTrick->SetActive(false);
    stepNewTrickPanel->SetActive(false);
    UITutorial->SetActive(false);
}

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
    if (hooks.trick) hooks.trick(id, down);
}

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
    size_t visible = 0;
    for (size_t i = 0; i < trickButtons.size() && visible < 9; ++i) {
        if (!trickButtons[i]->activeSelf()) continue;
        auto key = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + static_cast<int>(visible));
        ++visible;
        if (pauseOpen()) continue;
        if (Input::GetKeyDown(key)) TrickButton(i, true);
        if (Input::GetKeyUp(key)) TrickButton(i, false);
    }

    if (fading_) {
        fadeTime_ += engine::Time::deltaTime();  // game time
        float t = fadeTime_;
        float k = std::fmin(1.0f, t / kFadeSeconds);
        for (engine::Image* img : {trickNameImage, trickScoreImage, trickMultiplierImage}) {
            Color c = nameImageStart_;
            c.a = nameImageStart_.a * (1 - k);
            img->materialColor = c;
        }
        float f = std::fmin(1.0f, t * t * t / kFadeSeconds);
        for (engine::Label* l : {trickName, trickScore, trickMultiplier}) {
            Color c = l->color;
            c.a = c.a + (0 - c.a) * f;
            l->SetColor(c);
        }
        if (t >= kFadeSeconds) {
            fading_ = false;
            trickInfo->SetActive(false);
            Color c = nameImageStart_;
            c.a = 1;
            trickNameImage->materialColor = c;
        }
    }

    pointerTime_ += dt;
    PlaceTutorialPointer();

    // Page 3 waits for the player; after 5 s the continue text blinks.
    if (tutorialPage() == 3 && engine::Time::unscaledTime() - stepAlignedStart > 5) {
        blinkTime_ += dt;
        continueText->SetActive(std::fmod(blinkTime_, 1.0f) < 0.6f);
    }
}

}  // namespace screens
