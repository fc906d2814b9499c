// The end of a run: bookings, the crashed sequence's next state, slow motion
// and the save-me continue.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "content/Data.h"
#include "engine/core/Time.h"

using boardtest::Rig;

namespace {

// The game controller's side, recorded.
struct Host {
    content::Data data;
    bool tutorialComplete = true;
    int tutorialTries = 0;
    bool saveMeAllowed = true;
    bool pinata = false;
    int coins = 0, gamesPlayed = 0, interstitialGames = 0, restarts = 0, achievements = 0, completions = 0;
    std::vector<int> states;
    std::vector<std::string> flows;
    std::map<int, std::vector<std::pair<float, float>>> challenges;

    void Wire(Board& b) {
        data.selectedLocationId = 0;
        RunEndHooks& h = b.hooks.runEnd;
        h.data = [this] { return &data; };
        h.tutorialComplete = [this] { return tutorialComplete; };
        h.completeTutorial = [this] {
            tutorialComplete = true;
            ++completions;
        };
        h.addTutorialTry = [this] { return ++tutorialTries; };
        h.restartTutorial = [this] { ++restarts; };
        h.countGamePlayed = [this] { ++gamesPlayed; };
        h.countInterstitialGame = [this] { ++interstitialGames; };
        h.addCoins = [this](int n) { coins += n; };
        h.currencyFlow = [this](const std::string& m, const std::string& c, int a, const std::string& ctx) {
            flows.push_back(m + "/" + c + "/" + std::to_string(a) + "/" + ctx);
        };
        h.checkAchievements = [this] { ++achievements; };
        h.saveMeAllowed = [this] { return saveMeAllowed; };
        h.pickedUpPinata = [this] { return pinata; };
        h.changeState = [this](int s) { states.push_back(s); };
        b.hooks.addChallengeValue = [this](int id, float v, float rule) {
            challenges[id].push_back({v, rule});
        };
    }
};

// Frames until the crashed sequence (1.3 s unscaled) is surely over.
void AfterCrash(Rig& rig) {
    rig.Frames(90);
}

}  // namespace

TEST(Crash, BooksTheRunOnceAndGoesToGameOver) {
    Rig rig(3);
    Host host;
    host.Wire(*rig.board);
    Board& b = *rig.board;
    rig.DropIn();
    rig.Frames(30);
    b.score = 1800;
    b.pickups = 4;
    b.flipCount = 3;
    b.maxHeight = 7.5f;
    b.jumpCount = 5;
    b.currentStreak = 4;
    b.longestStreak = 2;
    b.playTime = 3;  // too short for the save-me offer
    auto* loc = host.data.GetLocation(0);
    ASSERT_NE(loc, nullptr);
    loc->highscore = 1000;
    loc->flips = 5;
    loc->highestVert = 2;

    b.Crash();
    b.Crash();  // a second trigger changes nothing
    EXPECT_TRUE(b.crashed);
    EXPECT_EQ(host.coins, 3);
    ASSERT_EQ(host.flows.size(), 1u);
    EXPECT_EQ(host.flows[0], "source/coin/7/match_end");
    EXPECT_EQ(host.gamesPlayed, 1);
    EXPECT_EQ(host.interstitialGames, 1);
    EXPECT_EQ(loc->highscore, 1800);
    EXPECT_TRUE(b.newBestScore);
    EXPECT_EQ(loc->flips, 5);
    EXPECT_FLOAT_EQ(loc->highestVert, 7.5f);
    EXPECT_EQ(b.longestStreak, 4);
    EXPECT_EQ(host.challenges[1].at(0).first, 4);
    EXPECT_FLOAT_EQ(host.challenges[2].at(0).first, 7.5f);
    EXPECT_EQ(host.challenges[3].at(0).first, 5);
    EXPECT_EQ(host.challenges[6].at(0).first, 3);
    EXPECT_EQ(host.challenges[13].at(0), (std::pair<float, float>{1, 1800}));
    EXPECT_EQ(host.challenges[13].size(), 1u);
    EXPECT_FALSE(b.body->simulated() && b.anim);  // the ragdoll took over
    AfterCrash(rig);
    EXPECT_EQ(host.states, std::vector<int>{3});
    EXPECT_EQ(host.achievements, 1);
}

TEST(Crash, NextStateBySaveMeRulesAndPinata) {
    struct Case {
        float playTime;
        bool allowed, pinata;
        int state;
    } cases[] = {{12, true, false, 13},
                 {9.9f, true, false, 3},
                 {12, false, false, 3},
                 {12, false, true, 14},
                 {5, true, true, 14}};
    for (auto c : cases) {
        Rig rig(3);
        Host host;
        host.saveMeAllowed = c.allowed;
        host.pinata = c.pinata;
        host.Wire(*rig.board);
        Board& b = *rig.board;
        rig.DropIn();
        b.playTime = c.playTime;
        b.Crash();
        rig.Frames(30);
        EXPECT_TRUE(host.states.empty()) << "before 1.3 s";
        AfterCrash(rig);
        EXPECT_EQ(host.states, std::vector<int>{c.state}) << c.playTime << c.allowed << c.pinata;
        EXPECT_EQ(b.gPinataCaught, c.pinata);
        if (c.state == 13) {
            EXPECT_EQ(b.playTime, 0);
        }
    }
}

TEST(Crash, TutorialRetryResetsTheBoardAndStopsRestartingAfterTwoTries) {
    Rig rig(3);
    Host host;
    host.tutorialComplete = false;
    host.Wire(*rig.board);
    Board& b = *rig.board;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        rig.DropIn();
        b.jumpCount = 3;
        b.Crash();
        AfterCrash(rig);
        EXPECT_TRUE(b.waiting) << attempt;
        EXPECT_FALSE(b.crashed) << attempt;
        EXPECT_EQ(host.tutorialTries, attempt);
    }
    EXPECT_EQ(host.restarts, 2);
    EXPECT_TRUE(host.states.empty());
    EXPECT_EQ(host.gamesPlayed, 0);  // not counted in the tutorial
    // Four take-offs complete it.
    rig.DropIn();
    b.jumpCount = 4;
    b.Crash();
    AfterCrash(rig);
    EXPECT_EQ(host.completions, 1);
    EXPECT_EQ(host.states, std::vector<int>{3});
}

TEST(Crash, SlowMotionEndsWithScaleOneAndTheNormalStep) {
    Rig rig(3);
    Board& b = *rig.board;
    rig.tuning.slowmotionOn = true;
    rig.DropIn();
    b.Crash();
    rig.Frames(3);
    EXPECT_LT(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0016666668f);
    rig.Frames(62);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.016666668f);
}

TEST(SaveMe, ContinuesTwoUnitsAboveTheStartWithScoreAndSpeedKept) {
    Rig rig(3);
    Host host;
    host.Wire(*rig.board);
    Board& b = *rig.board;
    rig.tuning.slowmotionOn = true;
    rig.DropIn();
    rig.Frames(30);
    b.score = 900;
    b.boardSpeed = 12;
    b.jumpScore = 400;  // the crashed jump's
    b.jumpMultiplier = 3;
    b.jumpPreviousTrick = 5;
    b.angleTotal = 700;
    b.playTime = 20;
    b.Crash();
    rig.Frames(10);  // in the slow motion
    b.SaveMe();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.016666668f);
    EXPECT_FALSE(b.crashed);
    EXPECT_EQ(b.saveMeCount, 1);
    engine::Vector2 start(rig.ramp->GetStartingPoint(1));
    EXPECT_NEAR(b.BodyPosition().y, start.y - 0.25f + 2, 1e-5);
    EXPECT_EQ(b.jumpScore, 0);
    EXPECT_EQ(b.angleTotal, 0);
    // Falls in: the touch-down is not judged and banks nothing.
    for (int i = 0; i < 120; ++i) rig.Frames(1);
    EXPECT_FALSE(b.crashed) << b.crashReason;
    EXPECT_EQ(b.score, 900);
    EXPECT_FLOAT_EQ(b.boardSpeed, 12);
    EXPECT_GE(b.landingCount, 1);
    // The crashed sequence of the old run never fires.
    AfterCrash(rig);
    EXPECT_TRUE(host.states.empty());
}
