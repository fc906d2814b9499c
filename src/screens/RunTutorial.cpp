#include "screens/RunTutorial.h"

#include "content/Data.h"
#include "game/GameState.h"
#include "run/Board.h"
#include "screens/UIGame.h"

namespace screens {

void RunTutorial::Update() {
    Step();
}

bool RunTutorial::Active() const {
    const Board* b = board.get();
    const GameState* gs = game.get();
    return b && gs && screen && GameState::currentGameState == gameState::Game &&
           screen->activeInHierarchy() && !screen->pauseOpen() && !b->waiting && !b->crashed;
}

void RunTutorial::Step() {
    Board* b = board.get();
    GameState* gs = game.get();
    UIGame* g = screen;
    if (!Active()) {
        if (b && (b->waiting || b->crashed)) newTrickOffered_ = false;
        return;
    }
    bool inAir = !b->onRamp;
    float y = b->BodyPosition().y;

    if (!gs->tutorialComplete) {
        if (g->tutorialShown()) return;  // frozen on a page until the tap
        if (g->tutorialStep == 1 && inAir && y > 3) {
            // The player learns the spin on this jump's way down: its landing
            // never crashes, and the points it shows are banked.
            b->ForgiveNextLanding();
            g->ContinueTutorial();
        } else if (g->tutorialStep == 2 && inAir) {
            if (b->angleTotal > 330 || y < 2.2f) {
                g->tutorialStep = 3;
                g->ContinueTutorial();
            } else if (b->currentTrickButtonHeld == 0) {
                // The spin comes from holding a trick button, not the screen.
                g->ContinueTutorial();  // let go mid-spin: hold on in one go
            }
        }
        return;
    }
    if (!gs->trickTutorialComplete && !newTrickOffered_ && !g->newTrickStepShown() && inAir && y > 3 &&
        gs->data && gs->data->GetActiveTrickCount() == 2) {
        newTrickOffered_ = true;
        g->StepNewTrick();
    }
}

void RunTutorial::OnTakeOff() {
    GameState* gs = game.get();
    if (!screen || !gs || gs->tutorialComplete || GameState::currentGameState != gameState::Game) return;
    if (screen->tutorialStep == 3) {
        screen->tutorialStep = 4;
        screen->ContinueTutorial();
    }
}

void RunTutorial::OnLanding() {
    GameState* gs = game.get();
    if (!screen || !gs || gs->tutorialComplete || GameState::currentGameState != gameState::Game) return;
    if (screen->tutorialStep == 2) {
        screen->tutorialStep = 3;
        screen->TutorialButtonPressed();
    } else if (screen->tutorialStep == 4) {
        screen->tutorialStep = 5;
        screen->TutorialButtonPressed();
    }
}

}  // namespace screens
