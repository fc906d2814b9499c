#pragma once
// The run in the game scene: puts the board controller in, wires it to the
// game controller (tuning, selections, game state, the pointer-over-UI test,
// sound), places it on the selected location's ramp and resets it when the
// main menu or the tuning panel asks. With a driver it adds:
//
//   goto STATE            ask the screen manager for STATE, as a button would
//   trick ID down|up      a trick button pressed or released
//   autopilot on|off      a player that drops in whenever the skater waits
//
// and the `board` branch of the dump (run state, record, lanes, body, onRamp).
class Board;
class GameState;

namespace engine {
class Scene;
}

namespace app {
class Driver;

Board* AddRun(engine::Scene& scene, GameState* game, Driver* driver);
}  // namespace app
