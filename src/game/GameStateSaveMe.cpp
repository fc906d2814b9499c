#include "engine/core/Coroutine.h"
#include "engine/core/Log.h"
#include "game/GameState.h"
#include "game/GameUI.h"

// A continue only while the offer is up: an advert that ends after the offer
// lapsed (or from another screen) must not put a finished run back on the ramp.
engine::Routine GameState::SaveMeContinue() {
    if (currentGameState != gameState::SaveMe) {
        engine::Log::Write("SaveMe: the offer is closed; no continue");
        co_return;
    }
    co_await engine::WaitForSeconds(0.3f);
    if (currentGameState != gameState::SaveMe) {
        engine::Log::Write("SaveMe: the offer closed during the wait; no continue");
        co_return;
    }
    runEnd.ContinueRun();
}
