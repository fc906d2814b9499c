#pragma once
// The generic state-change button: a click asks the screen manager to switch
// to `selection` (the play buttons' switch to Game, the menu buttons').
//
// The screen manager sits above the run module, so it hands in its
// ChangeState here at creation; until then a click is logged and dropped.
#include <functional>

namespace engine {
class Button;
}

class StateTransition {
public:
    StateTransition() = default;
    explicit StateTransition(int selection) : selection(selection) {}

    int selection = 0;  // a gameState value

    // Adds the click listener to the button; returns its handler id.
    int Bind(engine::Button& button) const;

    // The screen manager's ChangeState, by gameState value.
    static void SetScreenManager(std::function<void(int state)> changeState);
    static void Request(int state);
};
