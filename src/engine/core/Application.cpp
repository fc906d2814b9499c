/*
 * Keeps process-wide settings in one static state and works out the user's folders from the
 * environment. The data folder is settled on the first read unless it was set before, and setting
 * it also creates it. The cache folder is worked out afresh on each call and is not created.
 */
#include "engine/core/Application.h"

#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {
struct AppState {
    std::string dataPath;
#ifdef NDEBUG
    bool dev = false;
#else
    bool dev = true;
#endif
    bool headless = false;
};
AppState& S() {
    static AppState s;
    return s;
}


// $<variable>/skate, else ~/<underHome>/skate, else `otherwise`.
std::string UserFolder(const char* variable, const char* underHome, std::string otherwise) {
    // A variable that is set but empty counts as unset, so the result never starts at "/skate"
    // because of it.
    if (const char* xdg = std::getenv(variable); xdg && *xdg) return std::string(xdg) + "/skate";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/" + underHome + "/skate";
    return otherwise;
}
}  // namespace

std::string Application::DefaultDataPath() {
    return UserFolder("XDG_DATA_HOME", ".local/share", ".skate-data");
}

std::string Application::CachePath() {
    return UserFolder("XDG_CACHE_HOME", ".cache", "");
}

const std::string& Application::persistentDataPath() {
    auto& s = S();
    if (s.dataPath.empty()) SetPersistentDataPath(DefaultDataPath());
    return s.dataPath;
}

void Application::SetPersistentDataPath(std::string path) {
    std::error_code ec;
    // The error_code form reports failure without throwing; the path is kept even when the folder
    // could not be made.
    std::filesystem::create_directories(path, ec);
    S().dataPath = std::move(path);
}

const std::string& Application::identifier() {
    static const std::string id = "com.vantor.halvern";
    return id;
}

const std::string& Application::version() {
    static const std::string v = "1.0.0";
    return v;
}

bool Application::isDevelopmentBuild() {
    return S().dev;
}
void Application::SetDevelopmentBuild(bool dev) {
    S().dev = dev;
}
bool Application::isHeadless() {
    return S().headless;
}
void Application::SetHeadless(bool headless) {
    S().headless = headless;
}

}  // namespace engine
