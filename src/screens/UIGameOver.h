#pragma once
// The result screen (UI/UIGameOver.json): the run's score, the location's
// best, the statistics and the coin gains, the play and menu buttons, and its
// entrance animation (the statistics block, then the buttons one after the
// other).
#include <functional>
#include <vector>

#include "core/Seam.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"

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
    engine::Button* boostButton = nullptr;  // a rewarded video for the performance boost
    engine::Image* playImage = nullptr;
    engine::Label* playText = nullptr;
    std::vector<engine::Widget*> buttons;  // animated in order

    void Show() override;
    bool OnBack() override;
    void Tick(float dt) override;

    // The boost offer shows only while no boost runs.
    void RefreshBoost();
    void ButtonPlay();
    void MainMenuButton();
    void ButtonVending();
    bool entranceRunning() const { return entrance_; }

private:
    bool entrance_ = false;
    float t_ = 0;
    bool newBest_ = false;
    bool bestPlayed_ = false;
};

}  // namespace screens
