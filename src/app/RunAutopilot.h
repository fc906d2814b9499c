#pragma once
// The headless player of the driver's "autopilot on": whenever the skater
// stands waiting in a run it taps a free spot of the screen; riding, the
// run's Autopilot plays the tricks; after a crash it leaves the end screens
// the way a player does (the back key, then play again). It keeps counts of
// what the ride did for the dump. A tool: nothing of the game depends on it.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/gfx/Screen.h"
#include "engine/input/Input.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "run/Autopilot.h"
#include "run/Board.h"

namespace app {

class RunAutopilot : public engine::Component {
public:
    engine::Ref<Board> board;
    engine::Ref<GameState> game;
    bool on = false;
    Autopilot pilot;
    int taps = 0;
    // Runs ended by a crash while on, with what they scored.
    int runs = 0;
    std::map<std::string, int> crashReasons;
    std::vector<int> runScores, runJumps, runPickups;
    // Each run whose end screens it left: what it scored, earned (the wallet
    // from one run's start to the next: bonus and pinata included), how long
    // it rode and how its clean landings were rated (kLandingRatings order).
    struct RunRecord {
        int score = 0, jumps = 0, pickups = 0, coins = 0;
        double seconds = 0;
        std::array<int, 4> ratings{};
    };
    std::vector<RunRecord> finishedRuns;
    int buttonPresses = 0;
    // What the ride did while on: take-offs by wall, lane changes, lanes seen.
    int takeOffsLeft = 0, takeOffsRight = 0, laneChanges = 0;
    std::set<int> lanesVisited;

    bool AllLanesVisited() const {
        const Board* b = board.get();
        return b && static_cast<int>(lanesVisited.size()) >= b->laneCount;
    }

    void SwitchOn(bool value) {
        if (value && !on) {
            pilot.Seed(engine::Random::Global().NextU32());
            if (const GameState* g = game.get()) coinsMark_ = g->wallet.coinsCount();
        }
        on = value;
    }

    void Update() override {
        Board* b = board.get();
        if (on && b) {
            Watch(*b);
            Play(*b);
        }
        if (releasePending_) {
            engine::Input::InjectPointerUp();
            releasePending_ = false;
            return;
        }
        if (buttonHeld_) {
            if (b) b->Trick(1, false);
            buttonHeld_ = false;
            return;
        }
        if (!on || !b || !b->waiting || b->dropInRunning || b->GameStateNow() != gameState::Game) return;
        startedRun_ = true;
        engine::Vector2 p;
        if (FreeSpot(*b, p)) {
            engine::Input::InjectPointerDown(p.x, p.y);
            releasePending_ = true;
            ++taps;
        } else {
            // The run screen covers the screen (its tutorial page): the basic
            // trick button drops in too.
            b->Trick(1, true);
            buttonHeld_ = true;
            ++buttonPresses;
        }
    }

private:
    void Play(Board& b) {
        const bool inGame = b.GameStateNow() == gameState::Game;
        if (b.crashed && !wasCrashed_) {
            ++runs;
            ++crashReasons[b.crashReason.empty() ? "crash" : b.crashReason.substr(0, 7)];
            runScores.push_back(b.score);
            runJumps.push_back(b.jumpCount);
            runPickups.push_back(b.pickups);
            current_.score = b.score;
            current_.jumps = b.jumpCount;
            current_.pickups = b.pickups;
            current_.seconds = b.playTime;
            crashedRun_ = true;
        }
        wasCrashed_ = b.crashed;
        if (inGame && engine::Time::timeScale() == 0 && !releasePending_) {
            // The tutorial holds the run for a tap on its page.
            // In the air it asks for a trick held: press one, finger down.
            if (++frozenFrames_ % 10 == 0 && !pilot.PressNow(b)) {
                float w = static_cast<float>(engine::Screen::width()),
                      h = static_cast<float>(engine::Screen::height());
                if (w <= 0 || h <= 0) w = 800, h = 600;
                engine::Input::InjectPointerDown(w * 0.5f, h * 0.5f);
                releasePending_ = true;
            }
            return;
        }
        if (inGame) {
            endFrames_ = 0;
            engine::Vector2 p;
            if (FreeSpot(b, p)) pilot.pointer = p;
            if (!b.waiting && !b.dropInRunning) pilot.Update(b);
            return;
        }
        // The end screens after a crash: decline, then play again.
        GameState* g = game.get();
        if (!g || !g->gameUI || runs == 0 || !startedRun_) return;
        if (++endFrames_ < 30) return;
        endFrames_ = 0;
        gameState now = GameState::currentGameState;
        if (now == gameState::SaveMe || now == gameState::Pinata) {
            // Declined and closed the way a player does: the back key.
            g->gameUI->BackKey();
            return;
        }
        if (now == gameState::GameOver || now == gameState::MainMenu) {
            if (crashedRun_) {
                current_.coins = g->wallet.coinsCount() - coinsMark_;
                finishedRuns.push_back(current_);
                current_ = {};
                crashedRun_ = false;
            }
            coinsMark_ = g->wallet.coinsCount();
            b.Reset();
            if (GameUI::TransitionAllowed(now, gameState::Game))
                g->gameUI->ChangeState(gameState::Game);
            else if (GameUI::TransitionAllowed(now, gameState::GameOver))
                g->gameUI->ChangeState(gameState::GameOver);
            else
                g->gameUI->ChangeState(gameState::MainMenu);
        }
    }
    bool wasCrashed_ = false;
    RunRecord current_;
    bool crashedRun_ = false;
    int coinsMark_ = 0;
    int seenLandings_ = 0;
    int frozenFrames_ = 0;
    int endFrames_ = 0;

public:
    bool startedRun_ = false;  // it only leaves end screens of runs it played

private:
    void Watch(const Board& b) {
        if (b.waiting) {
            seenTakeOffs_ = b.takeOffCount;
            seenLandings_ = b.landingCount;
            seenLane_ = b.activeLane;
            lanesVisited.insert(b.activeLane);
            return;
        }
        if (b.takeOffCount != seenTakeOffs_) {
            (b.BodyPosition().x < 0 ? takeOffsLeft : takeOffsRight)++;
            seenTakeOffs_ = b.takeOffCount;
        }
        if (b.activeLane != seenLane_) {
            ++laneChanges;
            seenLane_ = b.activeLane;
        }
        if (b.landingCount != seenLandings_) {
            seenLandings_ = b.landingCount;
            for (size_t i = 0; i < Board::kLandingRatings.size(); ++i)
                if (b.lastLanding.rating == Board::kLandingRatings[i]) ++current_.ratings[i];
        }
        lanesVisited.insert(b.activeLane);
    }
    int seenTakeOffs_ = 0, seenLane_ = -1;

    static bool FreeSpot(Board& b, engine::Vector2& out) {
        float w = static_cast<float>(engine::Screen::width()),
              h = static_cast<float>(engine::Screen::height());
        if (w <= 0 || h <= 0) w = 800, h = 600;
        for (float fy : {0.5f, 0.75f, 0.25f})
            for (float fx : {0.5f, 0.25f, 0.75f}) {
                engine::Vector2 p(w * fx, h * fy);
                if (!b.hooks.pointerOverUI || !b.hooks.pointerOverUI(p)) {
                    out = p;
                    return true;
                }
            }
        return false;
    }
    bool releasePending_ = false;
    bool buttonHeld_ = false;
};

}  // namespace app
