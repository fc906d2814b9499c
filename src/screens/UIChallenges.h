#pragma once
// The daily challenges screen (UI/UIChallenges.json): one row per active
// challenge (the layout's "ChallengeItem" template) with its progress, claim
// and skip, the countdown to the next set, and below the rows the info line,
// the chest and the special prize box. Row i always shows and acts on active
// challenge i, so a skip or a new set never leaves a row pointing at a
// challenge that is gone; the rows are made again when their number changes.
#include <optional>
#include <vector>

#include "content/DailyChallenges.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/GameUI.h"

namespace screens {

struct ChallengeItem {
    int challengeId = -1;
    engine::Widget* root = nullptr;
    engine::Label* titleText = nullptr;
    engine::Label* descriptionText = nullptr;
    engine::Label* progressText = nullptr;
    engine::Widget* rewardText = nullptr;
    engine::Button* skipButton = nullptr;
    engine::Button* claimButton = nullptr;
    engine::Widget* completedIcon = nullptr;
};

class UIChallenges : public UIScreen {
public:
    const char* TypeName() const override { return "UIChallenges"; }
    void Bind(engine::LayoutBinder& layout) override;
    void Show() override;
    bool OnBack() override;
    void Tick(float dt) override;

    // The rows of the active challenges, made again when their number changed.
    void Init();
    void UpdateItemsInfo();
    // Row index's challenge: skip by a rewarded advert, claim its coins.
    void SkipChallenge(int row);
    void SkipChallengeAdFinished();  // the controller replaced it: the rows again
    void ClaimChallenge(int row);
    void ButtonOpenBox();
    void ButtonBack();
    void ResetChallenges();
    void CompleteChallenges();  // development builds: every target reached
    bool boxSequenceRunning() const { return boxWait_ >= 0; }

    static constexpr float kBoxSeconds = 1;

    std::vector<ChallengeItem> challengeItems;
    engine::Widget* challengesHolder = nullptr;
    engine::Label* timerText = nullptr;
    engine::Label* infoText = nullptr;
    engine::Button* buttonOpenBox = nullptr;
    engine::Widget* chest = nullptr;
    engine::Widget* debugButtons = nullptr;
    engine::Widget* completeDialogue = nullptr;
    engine::Label* completeText = nullptr;
    gameState previousGameState = gameState::MainMenu;

private:
    content::ChallengeDay Day();
    std::optional<content::BoxTicket> box_;
    float boxWait_ = -1;  // seconds of the chest's opening left; -1 when none runs
};

}  // namespace screens
