#pragma once
// The result screen (UI/UIGameOver.json): the run's score, the location's
// best, the statistics and the coin gains, the play and menu buttons, the
// offers (the prize machine, a coin advert, the performance boost and its
// dialog, the daily challenges with their timer), the prize machine's first
// pointers, the share offer, and its entrance animation (the statistics block,
// then the buttons one after the other).
#include <functional>
#include <vector>

#include "core/Seam.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"
#include "screens/ScreenStyle.h"

namespace screens {

// What the result screen reads of the run that ended (the controller's board).
struct RunStats {
    int score = 0;
    bool newBestScore = false;
    int jumpCount = 0;
    float maxHeight = 0;  // metres
    int flipCount = 0;
    int longestStreak = 0;
    int pickups = 0;
};

class UIGameOver : public UIScreen {
public:
    const char* TypeName() const override { return "UIGameOver"; }
    void Bind(engine::LayoutBinder& layout) override;

    engine::Label *levelNameText = nullptr, *scoreText = nullptr, *bestScoreText = nullptr;
    engine::Label *jumpsText = nullptr, *heightText = nullptr, *flipsText = nullptr, *streakText = nullptr;
    engine::Label *coinsBonusText = nullptr, *coinsText = nullptr, *buttonSpinNowText = nullptr;
    engine::Widget* infoHolder = nullptr;
    engine::Widget* newRecord = nullptr;
    engine::Button* buttonPlay = nullptr;
    engine::Button* mainMenuButton = nullptr;
    engine::Button* buttonSpinNow = nullptr;
    engine::Image* playImage = nullptr;
    engine::Label* playText = nullptr;
    std::vector<engine::Widget*> buttons;  // animated in order
    engine::Button* buttonViewVideo = nullptr;
    engine::Label* adValueText = nullptr;
    engine::Button* challengesButton = nullptr;
    engine::Label* challengesTimerText = nullptr;
    engine::Widget* ChallengesBadgeImage = nullptr;
    engine::Button* performanceBoostButton = nullptr;
    engine::Widget* UIPerformanceBoost = nullptr;
    engine::Image *heightUpgradeFill = nullptr, *accelerationUpgradeFill = nullptr, *techniqueTrainFill = nullptr,
                  *coincentrationTrainFill = nullptr;
    engine::Widget *heightUpgradeSlot = nullptr, *accelerationUpgradeSlot = nullptr, *techniqueUpgradeSlot = nullptr,
                   *coincentrationUpgradeSlot = nullptr;
    std::vector<engine::Widget*> vendingTutorial;
    engine::Label* vendingTutorialText = nullptr;
    Bounce spinBounce, challengesBounce;

    void Show() override;
    bool OnBack() override;
    void Tick(float dt) override;

    void ButtonPlay();
    void MainMenuButton();
    void ButtonVending();
    void ButtonPerformanceBoost();
    void ButtonPerformanceBoostClose();
    // Re-decides the boost button (after a boost advert).
    void Refresh();
    void TutorialEnabled(bool enabled);
    bool entranceRunning() const { return entrance_; }
    // The runs without a new best counted for the share offer: once per run.
    int countedRun() const { return countedRun_; }

private:
    bool entrance_ = false;
    float t_ = 0;
    bool newBest_ = false;
    bool bestPlayed_ = false;
    bool spinBounced_ = false;  // the spin button's bounce, held during the entrance
    int countedRun_ = -1;       // gamesPlayed of the run the share count last counted
    void UpdateChallengesTimer();
};

}  // namespace screens
