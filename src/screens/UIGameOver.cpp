#include "screens/UIGameOver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "content/Data.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/locale/Localization.h"
#include "engine/tween/Ease.h"
#include "game/GameState.h"
#include "run/SoundManager.h"
#include "run/StateTransition.h"
#include "screens/Style.h"

namespace screens {
namespace {
using engine::Vector2;
using engine::Vector3;

constexpr float kInfoSeconds = 0.2f;
constexpr float kButtonSeconds = 0.15f;
constexpr float kButtonStagger = 0.05f;

engine::Label& Stat(engine::Widget& parent, const char* name, const char* term, float y) {
    auto& caption = AddLabel(parent, std::string(name) + "Caption", term, 26, {260, 40}, {-110, y});
    caption.SetAlignment(engine::Align::MiddleLeft);
    caption.SetColor(colors::kMuted);
    auto& value = AddLabel(parent, name, "", 30, {200, 40}, {150, y});
    value.SetAlignment(engine::Align::MiddleRight);
    return value;
}

void ScaleTo(engine::Widget* w, float s) {
    w->SetScale(Vector3(s, s, 1));
}
}  // namespace

UIGameOver::UIGameOver() {
    name = "UIGameOver";
    layout = "-";
    AddPanel(*this, "background", {0.02f, 0.03f, 0.06f, 0.55f}, {}).Stretch();

    auto& info = AddPanel(*this, "infoHolder", colors::kPanel, {560, 470}, {-150, 10}, 24);
    infoHolder = &info;
    levelNameText = &AddLabel(info, "levelNameText", "", 30, {520, 44}, {0, 200});
    levelNameText->SetColor(colors::kMuted);
    scoreText = &AddLabel(info, "scoreText", "", 72, {520, 90}, {0, 140});
    auto& best = AddLabel(info, "bestCaption", "Best", 24, {200, 36}, {-60, 84});
    best.SetColor(colors::kGold);
    bestScoreText = &AddLabel(info, "bestScoreText", "", 28, {200, 36}, {60, 84});
    bestScoreText->SetColor(colors::kGold);
    newRecord = &AddPanel(info, "newRecord", {0.8f, 0.2f, 0.25f, 1}, {240, 50}, {190, 200}, 12);
    newRecord->SetRotation(-12);
    AddLabel(*newRecord, "text", "NEW RECORD!", 26, {230, 46});
    jumpsText = &Stat(info, "jumpsText", "Jumps", 30);
    heightText = &Stat(info, "heightText", "Highest jump", -12);
    flipsText = &Stat(info, "flipsText", "Flips", -54);
    streakText = &Stat(info, "streakText", "Longest streak", -96);
    coinsText = &Stat(info, "coinsText", "Coins", -150);
    coinsText->SetColor(colors::kGold);
    coinsBonusText = &Stat(info, "coinsBonusText", "Score bonus", -192);
    coinsBonusText->SetColor(colors::kGold);

    buttonPlay = &AddButton(*this, "ButtonPlay", "", colors::kPlay, {300, 100}, {300, 90});
    buttonPlay->cornerRadius = 26;
    if (auto* t = ButtonText(*buttonPlay)) t->SetActive(false);
    playText = &AddLabel(*buttonPlay, "playText", "PLAY", 46, {280, 90});
    playImage = &AddPanel(*buttonPlay, "playImage", engine::Color::clear(), {280, 90});
    AddLabel(*playImage, "wordmark", "", 56, {280, 90}).SetText("PLAY");
    buttonPlay->AddClickHandler([this] { ButtonPlay(); });
    StateTransition(static_cast<int>(gameState::Game)).Bind(*buttonPlay);

    buttonSpinNow = &AddButton(*this, "buttonSpinNow", "", {0.62f, 0.36f, 0.1f, 1}, {300, 80}, {300, -30});
    buttonSpinNowText = ButtonText(*buttonSpinNow);
    AddTapSound(*buttonSpinNow);
    buttonSpinNow->AddClickHandler([this] { ButtonVending(); });
    StateTransition(static_cast<int>(gameState::Vending)).Bind(*buttonSpinNow);

    mainMenuButton = &AddButton(*this, "MainMenuButton", "Menu", colors::kButton, {300, 80}, {300, -140});
    mainMenuButton->AddClickHandler([this] { MainMenuButton(); });
    StateTransition(static_cast<int>(gameState::MainMenu)).Bind(*mainMenuButton);

    buttons = {buttonPlay, buttonSpinNow, mainMenuButton};
}

void UIGameOver::Show() {
    auto* gs = GameState::Instance();
    // The play button's picture form in English, its text form otherwise.
    std::string code = engine::Localization::CurrentLanguageCode();
    bool english = code.size() >= 2 && std::tolower(static_cast<unsigned char>(code[0])) == 'e' &&
                   std::tolower(static_cast<unsigned char>(code[1])) == 'n';
    playImage->SetActive(english);
    playText->SetActive(!english);

    RunStats s = hooks.stats ? hooks.stats() : RunStats{};
    const content::Location* loc = nullptr;
    if (gs && gs->data) loc = gs->data->GetLocation(gs->data->selectedLocationId);
    if (loc)
        levelNameText->SetTerm(loc->name);  // a catalogue name, translated where a table has it
    else
        levelNameText->SetText("");
    scoreText->SetText(std::to_string(s.score));
    bestScoreText->SetText(std::to_string(loc ? loc->highscore : 0));
    newRecord->SetActive(s.newBestScore);
    newBest_ = s.newBestScore;

    jumpsText->SetText(std::to_string(s.jumpCount));
    heightText->SetText(engine::Format("{0:F1}", s.maxHeight) + "m");
    flipsText->SetText(std::to_string(s.flipCount));
    streakText->SetText(std::to_string(s.longestStreak));
    coinsBonusText->SetText("+" + std::to_string(static_cast<int>(std::floor(s.score / 600.0))));
    coinsText->SetText("+" + std::to_string(s.pickups));

    buttonSpinNow->SetActive(true);
    bool due = gs && gs->freeSpinTime <= engine::WallClock::UtcNow();
    buttonSpinNowText->SetTerm(due ? "Spin available" : "Get prizes");

    if (gs && gs->runEnd.PassToPinata()) return;  // it comes back here afterwards

    // The entrance: the statistics block pops in, then the buttons in turn.
    ScaleTo(infoHolder, 0);
    for (auto* b : buttons) ScaleTo(b, 0);
    t_ = 0;
    bestPlayed_ = false;
    entrance_ = true;

    if (!gs) return;
    if (!gs->vendingTutorialComplete) {
        // The prize machine's first visit: nothing but the way to it.
        if (gs->gameUI) {
            if (auto* bar = gs->gameUI->panel("UICurrency")) bar->SetActive(false);
            if (auto* deck = gs->gameUI->panel("UIDeck")) deck->SetActive(false);
        }
        return;
    }
    bool offer = s.newBestScore ? gs->gamesSinceLastInterstitital > 1 : ++gs->noHighscoreGameplayRuns == 5;
    if (offer && gs->rated && gs->gameUI) gs->gameUI->ShowWhatsAppShareDialogue();
}

void UIGameOver::Tick(float dt) {
    if (!entrance_) return;
    t_ += dt;  // unscaled: the screen animates even with the game frozen
    float a = std::min(1.0f, t_ / kInfoSeconds);
    ScaleTo(infoHolder, engine::Easing::OutBack(a));
    if (t_ < kInfoSeconds) return;
    if (!bestPlayed_) {
        bestPlayed_ = true;
        if (newBest_) {
            if (hooks.playNewBest)
                hooks.playNewBest();
            else if (auto* sm = SoundManager::Instance())
                sm->PlayClipAtPoint(sm->sfx_newBest, {}, pitchVariance::None, 1);
        }
    }
    float bt = t_ - kInfoSeconds;
    bool done = true;
    for (size_t i = 0; i < buttons.size(); ++i) {
        float start = static_cast<float>(i) * kButtonStagger;
        float p = std::clamp((bt - start) / kButtonSeconds, 0.0f, 1.0f);
        ScaleTo(buttons[i], engine::Easing::OutBack(p));
        if (p < 1) done = false;
    }
    if (!done) return;
    entrance_ = false;
    for (auto* b : buttons) ScaleTo(b, 1);
    if (auto* gs = GameState::Instance()) gs->SaveBase();
}

void UIGameOver::ButtonPlay() {
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->PlayButtonSfx(true);
    if (hooks.resetBoard) hooks.resetBoard();
    if (hooks.startGame) hooks.startGame();
    if (auto* gs = GameState::Instance()) gs->StartCoroutine(gs->StartRunAnnouncer());
}

void UIGameOver::MainMenuButton() {
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->PlayButtonBack();
    engine::Time::setTimeScale(1);
    if (hooks.resetBoard) hooks.resetBoard();
    if (hooks.clearPickups) hooks.clearPickups();
}

void UIGameOver::ButtonVending() {
    if (auto* gs = GameState::Instance()) gs->vendingTutorialComplete = true;
}

bool UIGameOver::OnBack() {
    MainMenuButton();
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->ChangeState(gameState::MainMenu);
    return true;
}

}  // namespace screens
