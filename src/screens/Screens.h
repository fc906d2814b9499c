#pragma once
// Puts this module's screens into the screen manager and connects them to the
// run. The manager lives in the game module below this one, so it takes the
// screens as panel factories by name (Register, before the manager is
// created) and the run's seams are wired once both exist (Connect).
namespace engine {
class Scene;
}
class Board;
class GameState;
class GameUI;

namespace screens {

// The run screen, the main menu and the result screen, as the manager's panels.
void Register();
// The board's counters and trick seam, the run screen's pause and tutorial
// triggers, the result screen's statistics, the play buttons' trigger.
void Connect(engine::Scene& scene, GameUI& ui, GameState& game, Board& board);

}  // namespace screens
