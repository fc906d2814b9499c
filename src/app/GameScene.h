#pragma once
// Assembles the game scene: the objects the engine creates at load, in order.
#include "engine/core/Scene.h"

class UIDebug;

namespace app {

class Driver;

// Builds the boot scene into scene. With a driver (headless), every subsystem
// also registers its dump branches and script commands there.
void BuildGameScene(engine::Scene& scene, Driver* driver);
// The same in two steps, for a window that shows the loading screen between
// them: first the screens in the saved language (what the loading screen and
// the font atlas need), then the game controller with its profile, the camera,
// the run, the services and the driver's commands. Nothing runs between the
// two. The start may run on a worker (it touches neither SDL nor GL; it makes
// its thread the dispatcher's main thread, which the caller then takes back).
UIDebug* BuildGameSceneStart(engine::Scene& scene);
void BuildGameSceneRest(engine::Scene& scene, Driver* driver, UIDebug* panel);

// Where the profile store lives inside the data folder.
std::string PrefsPath(const std::string& dataDir);

}  // namespace app
