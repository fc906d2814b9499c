/*
 * Maps resource paths to files below one root folder and reads them as text or JSON. The root is
 * process-wide state, searched for on first use unless SetRoot has supplied one. Existence checks
 * and reads go through Resolve, which refuses a malformed path before joining it to the root, so a
 * refused path looks like a missing file to callers.
 */
#include "engine/assets/Assets.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Json.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
std::string& RootRef() {
    static std::string root;
    return root;
}

std::string FindDefaultRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SKATE_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the executable's folder and stops before the filesystem root: for
        // /opt/app/bin/x it tries /opt/app/bin, /opt/app, then /opt.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets", ec)) return (dir / "assets").string();
            if (fs::is_directory(dir / "share/skate/assets", ec))
                return (dir / "share/skate/assets").string();
        }
    }
    return "assets";
}
}  // namespace

void Assets::SetRoot(std::string root) {
    RootRef() = std::move(root);
}

const std::string& Assets::Root() {
    auto& r = RootRef();
    if (r.empty()) r = FindDefaultRoot();
    return r;
}

bool Assets::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The <= matters for a trailing slash: "a/" has size 2, the second pass starts at 2, finds an
    // empty part and rejects the path.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Assets::Resolve(std::string_view resourcePath) {
    if (!IsSafeRelativePath(resourcePath)) return std::nullopt;
    return (fs::path(Root()) / std::string(resourcePath)).string();
}

bool Assets::Exists(std::string_view resourcePath) {
    auto p = Resolve(resourcePath);
    // With an error_code, a filesystem failure gives false instead of throwing.
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> Assets::ReadText(std::string_view resourcePath) {
    auto p = Resolve(resourcePath);
    if (!p) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<Vantor::Core::JsonValue> Assets::ReadJson(std::string_view resourcePath) {
    auto text = ReadText(resourcePath);
    if (!text) {
        Log::Error("asset not found: " + std::string(resourcePath) + " (under " + Root() + ")");
        return std::nullopt;
    }
    Vantor::Core::JsonValue v;
    if (!Vantor::Core::Json::TryDeserialize(*text, v)) {
        Log::Error("asset is not valid JSON: " + std::string(resourcePath));
        return std::nullopt;
    }
    return v;
}

}  // namespace engine
