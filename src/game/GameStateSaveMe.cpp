#include "engine/core/Coroutine.h"
#include "game/GameState.h"
#include "game/GameUI.h"
#include "run/Board.h"

engine::Routine GameState::SaveMeContinue(engine::Ref<Board> board) {
    co_await engine::WaitForSeconds(0.3f);
    if (Board* b = board.get()) b->SaveMe();
    if (gameUI) gameUI->ChangeState(gameState::Game);
}
