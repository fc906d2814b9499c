#pragma once
// The first-run tutorial's triggers from the ride: each frame it reads the
// board (in the air, height, turned angle, take-offs and landings, the held
// pointer) and moves the run screen's tutorial on, and it offers the
// new-trick step in the air once two tricks are active.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Board;
class GameState;

namespace screens {

class UIGame;

class RunTutorial : public engine::Component {
public:
    engine::Ref<Board> board;
    engine::Ref<GameState> game;
    UIGame* screen = nullptr;  // owned by the UI system for the scene's life

    void Update() override;
    // One frame's checks (Update calls it); public for tests.
    void Step();

private:
    int takeOffs_ = -1;
    int landings_ = -1;
    bool newTrickOffered_ = false;
};

}  // namespace screens
