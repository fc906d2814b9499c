#include "engine/core/Coroutine.h"
#include "game/GameState.h"
#include "game/GameUI.h"

engine::Routine GameState::SaveMeContinue() {
    co_await engine::WaitForSeconds(0.3f);
    runEnd.ContinueRun();
}
