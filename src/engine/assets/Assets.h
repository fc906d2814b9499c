#pragma once
// Content files under the assets folder, addressed by resource path
// ("Prefabs/Pickup", "AnimController/Skater", "Sfx/coin.wav").
#include <optional>
#include <string>
#include <string_view>

#include "core/JsonValue.h"

namespace engine {

class Assets {
public:
    // The folder resource paths are relative to. Defaults to $SKATE_ASSETS, else
    // "assets" beside the executable's parent folders, else ./assets.
    static void SetRoot(std::string root);
    static const std::string& Root();

    // Full file path of a resource path, or nothing when the path would leave
    // the assets folder (absolute, "..", empty parts) - content names are data.
    static std::optional<std::string> Resolve(std::string_view resourcePath);
    // Relative, "/"-separated, with no empty, "." or ".." part and no backslash.
    static bool IsSafeRelativePath(std::string_view path);
    static bool Exists(std::string_view resourcePath);
    static std::optional<std::string> ReadText(std::string_view resourcePath);
    // Parsed JSON; logs a line naming the file when it is missing or malformed.
    static std::optional<Vantor::Core::JsonValue> ReadJson(std::string_view resourcePath);
};

}  // namespace engine
