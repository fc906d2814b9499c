#pragma once
// The configuration file read at start (JSON): service addresses, tokens and
// keys, the development flag. Nothing secret belongs in the source.
#include <string>
#include <string_view>

#include "core/JsonValue.h"

namespace app {

class Config {
public:
    // Loads path, or the shipped default (assets/Config/default.json) when empty.
    // False with a reason naming the file when it is missing or malformed.
    static bool Load(const std::string& path, std::string& error);
    static const Vantor::Core::JsonValue& Root();
    // Dotted-path reads with a fallback.
    static std::string GetString(std::string_view path, std::string_view fallback = {});
    static double GetNumber(std::string_view path, double fallback);
    static bool GetBool(std::string_view path, bool fallback);
    static void SetForTests(Vantor::Core::JsonValue root);
};

}  // namespace app
