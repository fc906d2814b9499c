#pragma once
// Assembles the game scene: the objects the engine creates at load, in order.
#include "engine/core/Scene.h"

class GameState;

namespace app {

class Driver;

// Builds the boot scene into scene. With a driver (headless), every subsystem
// also registers its dump branches and script commands there.
void BuildGameScene(engine::Scene& scene, Driver* driver);
// The same in two steps, for a window that shows the loading screen between
// them: first the screens and the game controller with its profile (what the
// loading screen and the font atlas need), then the camera, the run, the
// services and the driver's commands. Nothing runs between the two.
GameState* BuildGameSceneStart(engine::Scene& scene);
void BuildGameSceneRest(engine::Scene& scene, Driver* driver, GameState* game);

// Where the profile store lives inside the data folder.
std::string PrefsPath(const std::string& dataDir);

}  // namespace app
