#include "screens/RunTutorial.h"

#include "content/Data.h"
#include "engine/input/Input.h"
#include "game/GameState.h"
#include "run/Board.h"
#include "screens/UIGame.h"

namespace screens {

void RunTutorial::Update() {
    Step();
}

void RunTutorial::Step() {
    Board* b = board.get();
    GameState* gs = game.get();
    UIGame* g = screen;
    if (!b || !gs || !g) return;
    bool tookOff = takeOffs_ >= 0 && b->takeOffCount > takeOffs_;
    bool landed = landings_ >= 0 && b->landingCount > landings_;
    takeOffs_ = b->takeOffCount;
    landings_ = b->landingCount;
    if (GameState::currentGameState != gameState::Game || !g->activeInHierarchy() || g->pauseOpen()) return;
    if (b->waiting || b->crashed) {
        newTrickOffered_ = false;
        return;
    }
    bool inAir = !b->onRamp;
    float y = b->BodyPosition().y;

    if (!gs->tutorialComplete) {
        // Pages 1 to 3 freeze the game until the tap; page 4 goes at the landing.
        if (g->tutorialShown() && g->tutorialStep != 4) return;
        switch (g->tutorialStep) {
            case 1:
                if (inAir && y > 3) {
                    b->ignoreNextLanding = true;
                    g->ContinueTutorial();
                }
                break;
            case 2:
                if (landed) {
                    g->tutorialStep = 3;
                    g->TutorialButtonPressed();
                } else if (inAir && (b->angleTotal > 330 || y < 2.2f)) {
                    g->tutorialStep = 3;
                    g->ContinueTutorial();
                } else if (inAir && !engine::Input::GetMouseButton(0)) {
                    g->ContinueTutorial();  // let go mid-spin: hold on in one go
                }
                break;
            case 3:
                if (tookOff) {
                    g->tutorialStep = 4;
                    g->ContinueTutorial();
                }
                break;
            case 4:
                if (landed) {
                    g->tutorialStep = 5;
                    g->TutorialButtonPressed();
                }
                break;
            default:
                break;
        }
        return;
    }
    if (!gs->trickTutorialComplete && !newTrickOffered_ && !g->newTrickStepShown() && inAir && y > 3 &&
        gs->data && gs->data->GetActiveTrickCount() == 2) {
        newTrickOffered_ = true;
        g->StepNewTrick();
    }
}

}  // namespace screens
