/*
 * Fills the result screen from the board of the run that just ended, then animates it in. Show
 * copies the numbers, decides which buttons, badges and offers appear, and arms the entrance; Tick
 * then plays that entrance, statistics block first and buttons after, and puts back the bounces
 * that Show had switched off. Bind has to run before either, since they use the widget pointers
 * without null checks. GameState is looked up afresh in each handler and may be null, in which
 * case the run's figures stay at zero and the actions that need it are skipped.
 */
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
#include "run/Board.h"
#include "run/SoundManager.h"
#include "screens/Countdown.h"

namespace screens {
namespace {
using engine::Vector3;

// With the five buttons set in Bind, the last one starts at 0.2 + 4 * 0.05 = 0.4 s and the whole
// entrance ends at 0.55 s.
constexpr float kInfoSeconds = 0.2f;
constexpr float kButtonSeconds = 0.15f;
constexpr float kButtonStagger = 0.05f;

void ScaleTo(engine::Widget* w, float s) {
    w->SetScale(Vector3(s, s, 1));
}

// The run that ended: the board the controller answers for.
Board* RunBoard() {
    // Null when there is no GameState or it holds no board, so callers check the result.
    auto* gs = GameState::Instance();
    return gs ? gs->board.get() : nullptr;
}

// A null board yields the struct's defaults, so the screen shows zeros instead of failing.
RunStats StatsOf(const Board* b) {
    RunStats s;
    if (!b) return s;
    s.score = b->score;
    s.newBestScore = b->newBestScore;
    s.jumpCount = b->jumpCount;
    s.maxHeight = b->maxHeight;
    s.flipCount = b->flipCount;
    s.longestStreak = b->longestStreak;
    s.pickups = b->pickups;
    return s;
}
}  // namespace

void UIGameOver::Bind(engine::LayoutBinder& layout) {
    infoHolder = layout.Bind("infoHolder");
    levelNameText = layout.Bind<engine::Label>("infoHolder/levelNameText");
    scoreText = layout.Bind<engine::Label>("infoHolder/scoreText");
    bestScoreText = layout.Bind<engine::Label>("infoHolder/bestScoreText");
    newRecord = layout.Bind("infoHolder/newRecord");
    jumpsText = layout.Bind<engine::Label>("infoHolder/jumpsText");
    heightText = layout.Bind<engine::Label>("infoHolder/heightText");
    flipsText = layout.Bind<engine::Label>("infoHolder/flipsText");
    streakText = layout.Bind<engine::Label>("infoHolder/streakText");
    coinsText = layout.Bind<engine::Label>("infoHolder/coinsText");
    coinsBonusText = layout.Bind<engine::Label>("infoHolder/coinsBonusText");
    buttonPlay = layout.Bind<engine::Button>("ButtonPlay");
    playText = layout.Bind<engine::Label>("ButtonPlay/playText");
    playImage = layout.Bind<engine::Image>("ButtonPlay/playImage");
    buttonSpinNow = layout.Bind<engine::Button>("buttonSpinNow");
    buttonSpinNowText = layout.Bind<engine::Label>("buttonSpinNow/Text");
    mainMenuButton = layout.Bind<engine::Button>("MainMenuButton");
    buttonViewVideo = layout.Bind<engine::Button>("buttonViewVideo");
    adValueText = layout.Bind<engine::Label>("buttonViewVideo/adValueText");
    challengesButton = layout.Bind<engine::Button>("challengesButton");
    challengesTimerText = layout.Bind<engine::Label>("challengesButton/challengesTimerText");
    ChallengesBadgeImage = layout.Bind("challengesButton/ChallengesBadgeImage");
    performanceBoostButton = layout.Bind<engine::Button>("infoHolder/performanceBoostButton");
    UIPerformanceBoost = layout.Bind("UIPerformanceBoost");
    const std::string bars = "UIPerformanceBoost/dialogue/";
    heightUpgradeFill = layout.Bind<engine::Image>(bars + "heightBack/heightUpgradeFill");
    accelerationUpgradeFill = layout.Bind<engine::Image>(bars + "accelerationBack/accelerationUpgradeFill");
    techniqueTrainFill = layout.Bind<engine::Image>(bars + "techniqueBack/techniqueTrainFill");
    coincentrationTrainFill = layout.Bind<engine::Image>(bars + "coincentrationBack/coincentrationTrainFill");
    heightUpgradeSlot = layout.Bind(bars + "heightBack/heightUpgradeSlot");
    accelerationUpgradeSlot = layout.Bind(bars + "accelerationBack/accelerationUpgradeSlot");
    techniqueUpgradeSlot = layout.Bind(bars + "techniqueBack/techniqueUpgradeSlot");
    coincentrationUpgradeSlot = layout.Bind(bars + "coincentrationBack/coincentrationUpgradeSlot");
    layout.Bind<engine::Button>(bars + "buttonBoostVideo");
    layout.Bind<engine::Button>(bars + "ButtonPerformanceBoostClose");
    // A list, so that TutorialEnabled can switch several pointers together; it holds one here. The
    // text stays outside it because it appears later than the pointer.
    vendingTutorial = {layout.Bind("vendingTutorialPointer")};
    vendingTutorialText = layout.Bind<engine::Label>("vendingTutorialText");
    spinBounce.Attach(buttonSpinNow);
    challengesBounce.Attach(challengesButton);
    // The order here is the order of appearance: Tick delays each entry by its index times the
    // stagger. Each pointer must already be bound at this point.
    buttons = {challengesButton, buttonPlay, buttonSpinNow, buttonViewVideo, mainMenuButton};
    layout.Bind<engine::Button>("infoHolder/ButtonHelpPoints");
    OnCommand("ButtonHelpPoints", [](const std::string&) {
        if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->ShowHelpPointsDialogue();
    });
    OnCommand("ButtonPerformanceBoost", [this](const std::string&) { ButtonPerformanceBoost(); });
    OnCommand("ButtonPerformanceBoostClose", [this](const std::string&) { ButtonPerformanceBoostClose(); });
    OnCommand("ButtonPlay", [this](const std::string&) { ButtonPlay(); });
    OnCommand("ButtonVending", [this](const std::string&) { ButtonVending(); });
    OnCommand("MainMenuButton", [this](const std::string&) { MainMenuButton(); });
}

void UIGameOver::Show() {
    auto* gs = GameState::Instance();
    // The play button's picture form in English, its text form otherwise.
    std::string code = engine::Localization::CurrentLanguageCode();
    // The length test guards the two index reads. Case is ignored and anything after the second
    // letter is too, so "en", "EN" and "en-US" all count as English. The cast keeps tolower away
    // from negative char values, for which it is undefined.
    bool english = code.size() >= 2 && std::tolower(static_cast<unsigned char>(code[0])) == 'e' &&
                   std::tolower(static_cast<unsigned char>(code[1])) == 'n';
    playImage->SetActive(english);
    playText->SetActive(!english);

    const RunStats s = StatsOf(RunBoard());
    const content::Location* loc = nullptr;
    if (gs && gs->data) loc = gs->data->GetLocation(gs->data->selectedLocationId);
    if (loc)
        levelNameText->SetTerm(loc->name);  // a catalogue name, translated where a table has it
    else
        levelNameText->SetText("");
    scoreText->SetText(std::to_string(s.score));
    bestScoreText->SetText(std::to_string(loc ? loc->highscore : 0));
    // Must come before Refresh, which reads this widget's active state to decide on the boost
    // button.
    newRecord->SetActive(s.newBestScore);
    newBest_ = s.newBestScore;
    Refresh();

    jumpsText->SetText(std::to_string(s.jumpCount));
    // One decimal place: 3.14 reads "3.1m".
    heightText->SetText(engine::Format("{0:F1}", s.maxHeight) + "m");
    flipsText->SetText(std::to_string(s.flipCount));
    streakText->SetText(std::to_string(s.longestStreak));
    coinsBonusText->SetText("+" + std::to_string(Board::BonusCoins(s.score)));
    coinsText->SetText("+" + std::to_string(s.pickups));

    buttonSpinNow->SetActive(true);
    // Either enough coins for the current spin cost or a free spin whose time has come. The result
    // picks both the caption and whether the button bounces.
    const bool canSpin = gs && (gs->wallet.coinsCount() >= gs->GetSpinCost() ||
                                gs->freeSpinTime <= engine::WallClock::UtcNow());
    buttonSpinNowText->SetTerm(canSpin ? "Spin available" : "Get prizes");
    spinBounce.Set(canSpin);

    buttonViewVideo->SetActive(true);
    if (gs) GameState::SetLocalisedValue(*adValueText, "VALUE", std::to_string(gs->wallet.currentAdValue()));
    UpdateChallengesTimer();
    const bool badge = gs && gs->challengesBadgeOn;
    ChallengesBadgeImage->SetActive(badge);
    challengesBounce.Set(badge);
    // First appears when gamesPlayed reaches 4.
    challengesButton->SetActive(gs && gs->gamesPlayed > 3);

    // Leaves before the entrance is armed, so nothing is scaled to zero and no run is counted for
    // the share offer on this pass.
    if (gs && gs->runEnd.PassToPinata()) return;  // it comes back here afterwards

    // The entrance: the statistics block pops in, then the buttons in turn.
    spinBounced_ = spinBounce.on();
    // The entrance sets the scale of these buttons itself, so the bounces rest until it ends. The
    // spin bounce is restored from the saved flag; the challenges one is worked out again from the
    // badge.
    spinBounce.Set(false);
    challengesBounce.Set(false);
    // Everything starts at zero size here so that nothing shows at full size before the first
    // Tick.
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
        // Only the pointer shows during the entrance; Tick turns the text on once the buttons have
        // landed.
        vendingTutorialText->SetActive(false);
        TutorialEnabled(true);
        // The share offer below is not considered, and the run not counted for it, while this
        // tutorial is pending.
        return;
    }
    // The screen shows again after an advert: a run is counted once.
    bool offer = false;
    // A new best makes the offer depend on the games since the last interstitial and leaves the
    // counter alone. Other runs raise the counter, and only the step from 4 to 5 makes an offer; 5
    // to 6 does not.
    if (s.newBestScore) {
        offer = gs->gamesSinceLastInterstitital > 1;
    } else if (countedRun_ != gs->gamesPlayed) {
        countedRun_ = gs->gamesPlayed;
        offer = ++gs->noHighscoreGameplayRuns == 5;
    }
    // The counter has already moved by now, so a fifth run on an unrated game uses up its turn
    // without a dialogue.
    if (offer && gs->rated && gs->gameUI) gs->gameUI->ShowWhatsAppShareDialogue();
}

void UIGameOver::Tick(float dt) {
    // The bounces and the timer run before the early return because they go on after the entrance
    // is over.
    spinBounce.Tick(dt);
    challengesBounce.Tick(dt);
    UpdateChallengesTimer();
    if (!entrance_) return;
    t_ += dt;  // unscaled: the screen animates even with the game frozen
    // Capped at 1 so that a long frame lands the block at its final size.
    float a = std::min(1.0f, t_ / kInfoSeconds);
    ScaleTo(infoHolder, engine::Easing::OutBack(a));
    if (t_ < kInfoSeconds) return;
    // Runs once per entrance, on the first frame with the block at full size. The flag is set even
    // without a new best.
    if (!bestPlayed_) {
        bestPlayed_ = true;
        if (newBest_) {
            if (auto* sm = SoundManager::Instance())
                sm->PlayClipAtPoint(sm->sfx_newBest, {}, pitchVariance::None, 1);
        }
    }
    // Button time counts from the end of the block's pop. At bt = 0.1 the first button is at p =
    // 0.67, the second at (0.1 - 0.05) / 0.15 = 0.33 and the third at 0; the clamp holds those not
    // yet due at zero.
    float bt = t_ - kInfoSeconds;
    bool done = true;
    for (size_t i = 0; i < buttons.size(); ++i) {
        float start = static_cast<float>(i) * kButtonStagger;
        float p = std::clamp((bt - start) / kButtonSeconds, 0.0f, 1.0f);
        ScaleTo(buttons[i], engine::Easing::OutBack(p));
        if (p < 1) done = false;
    }
    if (!done) return;
    // Reached once per entrance, when every button has p = 1. Clearing the flag first keeps later
    // frames from repeating the final steps, including the save.
    entrance_ = false;
    for (auto* b : buttons) ScaleTo(b, 1);
    spinBounce.Set(spinBounced_);
    auto* gs = GameState::Instance();
    challengesBounce.Set(gs && gs->challengesBadgeOn);
    if (gs && !gs->vendingTutorialComplete) vendingTutorialText->SetActive(true);
    if (gs) gs->SaveBase();
}

void UIGameOver::ButtonPlay() {
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->PlayButtonSfx(true);
    if (Board* b = RunBoard()) {
        b->Reset();
        if (b->anim) b->anim->SetTrigger("startGame");
    }
    // The coroutine is started on GameState, not on this screen.
    if (auto* gs = GameState::Instance()) gs->StartCoroutine(gs->StartRunAnnouncer());
}

void UIGameOver::MainMenuButton() {
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->PlayButtonBack();
    // Puts the game clock back to normal speed in case the run ended with it slowed or stopped.
    // This method cleans up the run but does not change the state itself; OnBack does that after
    // calling it.
    engine::Time::setTimeScale(1);
    if (Board* b = RunBoard()) b->Reset();
    if (auto* gs = GameState::Instance()) gs->ClearPickups();
}

void UIGameOver::ButtonVending() {
    // Once this is set, Show stops hiding the currency and deck panels and goes on to the share
    // offer.
    if (auto* gs = GameState::Instance()) gs->vendingTutorialComplete = true;
    TutorialEnabled(false);
}

void UIGameOver::Refresh() {
    auto* gs = GameState::Instance();
    // A boost runs for its minutes; the offer comes back once it has ended.
    performanceBoostButton->SetActive(!newRecord->activeSelf() && gs && !gs->wallet.boosted());
}

void UIGameOver::TutorialEnabled(bool enabled) {
    for (auto* w : vendingTutorial) w->SetActive(enabled);
    // Enabling leaves the text as it is, because Tick decides when it appears; disabling hides
    // both at once.
    if (!enabled) vendingTutorialText->SetActive(false);
}

void UIGameOver::UpdateChallengesTimer() {
    auto* gs = GameState::Instance();
    if (!gs || !challengesButton->activeSelf()) return;
    // The cast drops the fraction, so less than a full second left already clears the text.
    const auto left = static_cast<int64_t>(gs->challengesTime.SecondsSince(engine::WallClock::UtcNow()));
    if (left <= 0) {
        challengesTimerText->SetText("");
        return;
    }
    SetCountdown(*challengesTimerText, left);
}

void UIGameOver::ButtonPerformanceBoost() {
    auto* gs = GameState::Instance();
    if (!gs || !gs->data) return;
    const content::Board* board = gs->data->GetBoard(gs->data->selectedBoardId);
    const content::Character* skater = gs->data->GetCharacter(gs->data->selectedCharacterId);
    // The board gives the first two values and the character the last two. The three arrays share
    // one index, so their order must match. A missing catalogue entry counts as level 0.
    const int levels[] = {board ? board->height : 0, board ? board->acceleration : 0, skater ? skater->technique : 0,
                          skater ? skater->coincentration : 0};
    engine::Image* fills[] = {heightUpgradeFill, accelerationUpgradeFill, techniqueTrainFill, coincentrationTrainFill};
    engine::Widget* slots[] = {heightUpgradeSlot, accelerationUpgradeSlot, techniqueUpgradeSlot,
                               coincentrationUpgradeSlot};
    for (int i = 0; i < 4; ++i) {
        // Level 7 gives a fill of 0.7 and a slot at x = 231; values outside 0 to 10 are drawn as
        // the nearest end.
        const int level = std::clamp(levels[i], 0, 10);
        fills[i]->SetFillAmount(static_cast<float>(level) / 10);
        slots[i]->SetPosition({static_cast<float>(level) * 33, 0});  // the bar is 10 slots of 33 units
    }
    UIPerformanceBoost->SetActive(true);
    if (gs->gameUI)
        if (auto* deck = gs->gameUI->panel("UIDeck")) deck->SetActive(false);
}

void UIGameOver::ButtonPerformanceBoostClose() {
    UIPerformanceBoost->SetActive(false);
    auto* gs = GameState::Instance();
    if (gs && gs->gameUI)
        if (auto* deck = gs->gameUI->panel("UIDeck")) deck->SetActive(true);
}

bool UIGameOver::OnBack() {
    // Back closes the open boost dialog first, and only a second press leaves for the menu.
    if (UIPerformanceBoost->activeSelf()) {
        ButtonPerformanceBoostClose();
        return true;
    }
    MainMenuButton();
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->ChangeState(gameState::MainMenu);
    return true;
}

}  // namespace screens
