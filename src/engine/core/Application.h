#pragma once
// Facts about the running application that several subsystems read.
#include <string>

namespace engine {

class Application {
public:
    // The persistent data folder (preferences, queue files). Set by the app at
    // start; created on demand.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // $XDG_DATA_HOME/skate, else ~/.local/share/skate.
    static std::string DefaultDataPath();
    // For what can be made again (kept shader programs): $XDG_CACHE_HOME/skate,
    // else ~/.cache/skate; "" without a home. Not created here.
    static std::string CachePath();

    static const std::string& identifier();  // package identifier
    static const std::string& version();
    static bool isDevelopmentBuild();
    static void SetDevelopmentBuild(bool dev);
    static bool isHeadless();
    static void SetHeadless(bool headless);
};

}  // namespace engine
