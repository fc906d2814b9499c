#pragma once
// Assembles the game scene: the objects the engine creates at load, in order.
#include "engine/core/Scene.h"

namespace app {

class Driver;

// Builds the boot scene into scene. With a driver (headless), every subsystem
// also registers its dump branches and script commands there.
void BuildGameScene(engine::Scene& scene, Driver* driver);

// Where the profile store lives inside the data folder.
std::string PrefsPath(const std::string& dataDir);

}  // namespace app
