#pragma once
// The first-run tutorial's triggers from the ride: each frame it reads the
// board (in the air, height, turned angle, the held trick), at the board's
// take-off and landing reports it moves the run screen's tutorial on, and it
// offers the new-trick step in the air once two tricks are active.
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
    // The run's take-off and landing, as the board reports them.
    void OnTakeOff();
    void OnLanding();

private:
    bool Active() const;
    bool newTrickOffered_ = false;
};

}  // namespace screens
