/*
 * Keeps one JSON tree for the whole process and answers dotted-path reads from it. Load replaces
 * the tree only once a file has been read and parsed; until then it is an empty object, so the
 * typed getters return their fallbacks.
 */
#include "app/Config.h"

#include <fstream>
#include <sstream>

#include "core/Json.h"
#include "engine/assets/Assets.h"

using Vantor::Core::JsonValue;

namespace app {
namespace {
// A static inside a function is built at first use, so reads work at any time, even before Load.
JsonValue& RootRef() {
    static JsonValue root = Vantor::Core::JsonObject{};
    return root;
}
}  // namespace

bool Config::Load(const std::string& path, std::string& error) {
    std::string file = path;
    if (file.empty()) {
        auto resolved = engine::Assets::Resolve("Config/default.json");
        // Used when the asset lookup finds nothing, so that the open below fails with an error
        // that names a file.
        file = resolved ? *resolved : "assets/Config/default.json";
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot read the configuration file";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    JsonValue v;
    if (!Vantor::Core::Json::TryDeserialize(ss.str(), v) || !v.IsObject()) {
        error = file + ": the configuration is not a JSON object";
        return false;
    }
    // Reached only after every check has passed, so a failed Load leaves the earlier configuration
    // in force.
    RootRef() = std::move(v);
    return true;
}

// A reference to the live tree: Load and SetForTests replace its content, so pointers to values
// inside it must not be kept across them.
const JsonValue& Config::Root() {
    return RootRef();
}

// A missing path and a value of another type are treated alike: both give the fallback, with no
// report. The same holds for the two getters below, so a number written in quotes does not count
// as a number.
std::string Config::GetString(std::string_view path, std::string_view fallback) {
    const JsonValue* v = RootRef().FindPath(path);
    return v && v->IsString() ? v->AsString() : std::string(fallback);
}

double Config::GetNumber(std::string_view path, double fallback) {
    const JsonValue* v = RootRef().FindPath(path);
    return v && v->IsNumber() ? v->AsDouble() : fallback;
}

bool Config::GetBool(std::string_view path, bool fallback) {
    const JsonValue* v = RootRef().FindPath(path);
    return v && v->IsBool() ? v->AsBool() : fallback;
}

void Config::SetForTests(JsonValue root) {
    RootRef() = std::move(root);
}

}  // namespace app
