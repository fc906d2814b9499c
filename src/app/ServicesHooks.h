#pragma once
// Puts the service bridges into the scene (kept across scene loads): the
// rate-us manager with the game's own prompt, the news feed with its board
// drawn as a game dialog, the company pages, and in development builds the
// services test overlay. Configures the desktop module first when it loads.
namespace engine {
class Scene;
}
class GameState;

namespace app {

class Driver;

void AddServices(engine::Scene& scene, GameState& game, Driver* driver);

}  // namespace app
