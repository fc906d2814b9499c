#pragma once
// Puts the game's analytics hooks into the scene: the one SkaterTessaly (kept
// across scene loads), its view of the game controller, the transport's
// configuration, and the seams through which the game's flows report.
namespace engine {
class Scene;
}
class GameState;

namespace app {

class Driver;

void AddAnalytics(engine::Scene& scene, GameState& game, Driver* driver);

}  // namespace app
