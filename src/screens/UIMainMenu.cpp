/*
 * Drives the menu's buttons, badges and countdowns from the game state. Show settles what depends
 * on progress, such as the spin button, the starter pack and the rank, and ends with a step of
 * Tick. Tick then works out the countdowns from the wall clock each frame, so no remaining time is
 * stored here. The news feed's state comes from outside through NewsfeedOn and NewsCount, while
 * the button handlers pass their work on to the game state, its dialogs or the hooks.
 */
#include "screens/UIMainMenu.h"

#include "engine/core/Application.h"
#include "engine/core/WallClock.h"
#include "game/GameState.h"
#include "run/Board.h"
#include "run/SoundManager.h"
#include "screens/Countdown.h"

namespace screens {

void UIMainMenu::Bind(engine::LayoutBinder& layout) {
    buttonPlay = layout.Bind<engine::Button>("ButtonPlay");
    playText = layout.Bind<engine::Label>("ButtonPlay/playText");
    playImage = layout.Bind<engine::Image>("ButtonPlay/playImage");
    buttonSpinNow = layout.Bind<engine::Button>("buttonSpinNow");
    buttonSpinNowText = layout.Bind<engine::Label>("buttonSpinNow/Text");
    debugButtons = layout.Bind("debugButtons");
    newsfeedHolder = layout.Bind("entries/newsfeedHolder");
    newsCountHolder = layout.Bind("entries/newsfeedHolder/newsCountHolder");
    newsCountText = layout.Bind<engine::Label>("entries/newsfeedHolder/newsCountHolder/newsCountText");
    pinataButton = layout.Bind<engine::Button>("entries/pinataButton");
    pinataTimerText = layout.Bind<engine::Label>("entries/pinataButton/pinataTimerText");
    packButton = layout.Bind<engine::Button>("entries/packButton");
    packTimerText = layout.Bind<engine::Label>("entries/packButton/packTimerText");
    challengesButton = layout.Bind<engine::Button>("entries/challengesButton");
    challengesTimerText = layout.Bind<engine::Label>("entries/challengesButton/challengesTimerText");
    ChallengesBadgeImage = layout.Bind("entries/challengesButton/ChallengesBadgeImage");
    leaderboardsPositionText = layout.Bind<engine::Label>("ButtonLeaderboard/leaderboardsPositionText");
    // The pairs copy the timer pointers, so the timers have to be bound above.
    entryCaptions = {{{layout.Bind<engine::Label>("entries/challengesButton/Text"), challengesTimerText},
                      {layout.Bind<engine::Label>("entries/pinataButton/Text"), pinataTimerText},
                      {layout.Bind<engine::Label>("entries/packButton/Text"), packTimerText}}};
    spinBounce.Attach(buttonSpinNow);
    challengesBounce.Attach(challengesButton);
    OnCommand("ButtonPlay", [this](const std::string&) { ButtonPlay(); });
    OnCommand("ButtonNewsfeed", [this](const std::string&) { ButtonNewsfeed(); });
    OnCommand("ButtonRateTest", [this](const std::string&) { ButtonRateTest(); });
    OnCommand("ButtonHelpPinata", [this](const std::string&) { ButtonHelpPinata(); });
    OnCommand("ButtonPack", [this](const std::string&) { ButtonPack(); });
}

// Without a game state only the play button's look and the debug buttons are set.
void UIMainMenu::Show() {
    playImage->SetActive(false);
    playText->SetActive(true);
    debugButtons->SetActive(engine::Application::isDevelopmentBuild());

    auto* gs = GameState::Instance();
    if (!gs) return;
    const bool badge = gs->challengesBadgeOn;
    ChallengesBadgeImage->SetActive(badge);
    challengesBounce.Set(badge);
    NewsfeedOn(newsfeedOn);
    pinataButton->SetActive(gs->pinataCount > 0);

    if (gs->tutorialComplete) {
        buttonSpinNow->SetActive(true);
        // Either condition is enough: with 90 coins and a cost of 100, a spin can be had only once
        // freeSpinTime is reached.
        const bool canSpin =
            gs->wallet.coinsCount() >= gs->GetSpinCost() || gs->freeSpinTime <= engine::WallClock::UtcNow();
        buttonSpinNowText->SetTerm(canSpin ? "Spin available" : "Get prizes");
        spinBounce.Set(canSpin);
    } else {
        buttonSpinNow->SetActive(false);
        spinBounce.Set(false);
    }

    // The starter pack opens once, for 48 hours, when the three tutorials are done.
    if (gs->tutorialComplete && gs->vendingTutorialComplete && gs->trickTutorialComplete &&
        !gs->wallet.packEnabled() && !gs->wallet.packPurchased()) {
        // The argument is the end as a UTC time, 48 * 3600 = 172800 seconds from now, not a
        // duration.
        gs->wallet.OpenPack(engine::WallClock::UtcNow().AddSeconds(48 * 3600));
        gs->SetUpNotification(3, 0);
        // The offer is opened even while packInitialised is false. The dialog is then skipped, and
        // Tick keeps the entry hidden until the flag is set.
        if (gs->packInitialised && gs->gameUI) gs->gameUI->ShowPackDialogue();
    }
    packButton->SetActive(false);  // the frame's step shows it

    // A rank below 1 means there is no place to show; rank 7 reads "#7".
    leaderboardsPositionText->SetActive(gs->localPlayerRank >= 1);
    if (gs->localPlayerRank >= 1) leaderboardsPositionText->SetText("#" + std::to_string(gs->localPlayerRank));
    // The entry appears from the fourth game played onwards.
    challengesButton->SetActive(gs->gamesPlayed > 3);
    // Fills the countdowns at once instead of a frame later. It must follow the hiding of
    // packButton, because it may show that button again.
    Tick(0);
}

void UIMainMenu::Tick(float dt) {
    spinBounce.Tick(dt);
    challengesBounce.Tick(dt);
    auto* gs = GameState::Instance();
    if (!gs) return;
    const engine::DateTime now = engine::WallClock::UtcNow();
    // Whole seconds until t, cut towards zero: 0.9 seconds left already counts as 0, and a time in
    // the past gives zero or less.
    auto left = [&](engine::DateTime t) { return static_cast<int64_t>(t.SecondsSince(now)); };
    if (const int64_t p = left(gs->pinataTime); p > 0)
        SetCountdown(*pinataTimerText, p);
    else
        pinataTimerText->SetTerm("READY");

    const auto& w = gs->wallet;
    if (w.packEnabled() && !w.packPurchased() && gs->packInitialised) {
        if (const int64_t p = left(w.packTime()); p > 0) {
            packButton->SetActive(true);
            packTimerText->SetTerm("HH MM SS");
            // The hours are not wrapped into days, as the pack runs for 48 of them: p = 93784
            // gives 26 hours, 3 minutes and 4 seconds.
            packTimerText->SetParameter("HOURS", TwoDigits(p / 3600));
            packTimerText->SetParameter("MINUTES", TwoDigits(p / 60 % 60));
            packTimerText->SetParameter("SECONDS", TwoDigits(p % 60));
        }
    } else {
        packButton->SetActive(false);
    }

    if (const int64_t c = left(gs->challengesTime); c > 0)
        SetCountdown(*challengesTimerText, c);
    else
        challengesTimerText->SetText("");
    // This has to come after the timers are written above, as it reads their text. A timer that is
    // inactive or shows no text leaves its caption centred; otherwise the caption hangs 6 units
    // below the top edge.
    for (auto [caption, timer] : entryCaptions) {
        const bool alone = !timer->activeSelf() || timer->displayText().empty();
        caption->SetAnchor({0.5f, alone ? 0.5f : 1.0f});
        caption->SetPivot({0.5f, alone ? 0.5f : 1.0f});
        caption->SetPosition({0, alone ? 0.0f : -6.0f});
    }
    // Read again each frame, so a change of the flag while the menu is up shows without a new
    // Show.
    ChallengesBadgeImage->SetActive(gs->challengesBadgeOn);
    challengesBounce.Set(gs->challengesBadgeOn);
}

// The state is kept in newsfeedOn because Show applies it again at each opening.
void UIMainMenu::NewsfeedOn(bool on) {
    newsfeedOn = on;
    newsfeedHolder->SetActive(on);
}

void UIMainMenu::NewsCount(int unread) {
    newsCountHolder->SetActive(unread > 0);
    newsCountText->SetText(std::to_string(unread));
}

void UIMainMenu::ButtonHelpPinata() {
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->ShowHelpPinataDialogue();
}

void UIMainMenu::ButtonPack() {
    if (auto* gs = GameState::Instance(); gs && gs->gameUI) gs->gameUI->ShowPackDialogue();
}

// Each step stands on its own: a missing sound manager, board or animator skips its part, and the
// announcer still starts as long as there is a game state. The coroutine is started on the game
// state, not on this screen.
void UIMainMenu::ButtonPlay() {
    if (auto* sm = SoundManager::Instance()) {
        sm->PlayClipAtPoint(sm->sfx_startPlay, {}, pitchVariance::None, 1);
    }
    if (auto* gs = GameState::Instance()) {
        if (Board* b = gs->board.get())
            if (b->anim) b->anim->SetTrigger("startGame");  // the skater's start
        gs->StartCoroutine(gs->StartRunAnnouncer());
    }
}

}  // namespace screens
