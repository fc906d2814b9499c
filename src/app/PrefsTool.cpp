/*
 * Runs one prefs subcommand on the store at storePath and returns the exit status. A missing store
 * ends dump, get and delete before a PreferenceStore is built; past that point one store object
 * serves every verb. Results go to out and messages to err, and set and delete report success only
 * after Save has succeeded.
 */
#include "app/PrefsTool.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "core/Json.h"
#include "engine/prefs/PreferenceStore.h"

namespace app {
namespace {
// Goes by the position of the alternative in PrefValue, so the cases must follow its order;
// default stands for index 2 alone, and std::get would throw there on any other.
Vantor::Core::JsonValue ToJson(const engine::PrefValue& v) {
    switch (v.index()) {
        case 0:
            return Vantor::Core::JsonValue(std::get<0>(v));
        case 1:
            return Vantor::Core::JsonValue(std::get<1>(v));
        default:
            return Vantor::Core::JsonValue(std::get<2>(v));
    }
}
}  // namespace

int RunPrefsTool(const std::string& storePath, const std::vector<std::string>& w, std::ostream& out,
                 std::ostream& err) {
    auto usage = [&] {
        err << "usage: skate prefs [--data-dir DIR] get KEY | set KEY int|float|string VALUE | delete KEY | "
               "dump\n";
        return 2;
    };
    if (w.empty()) return usage();
    const std::string& verb = w[0];
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
    // This looks at the verb only, so get without a key returns 1 here when the store is missing,
    // not the usage status 2. The overload with ec reports a file error as false instead of
    // throwing.
    if ((verb == "dump" || verb == "get" || verb == "delete") && !std::filesystem::exists(storePath, ec)) {
        // Reading or deleting makes no store; a missing one is reported.
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
            err << "no such folder: " << folder.string() << "\n";
        else
            err << "no preference store at " << storePath << "\n";
        return 1;
    }
    // A bare file name has an empty parent path, which leaves no folder to make.
    if (verb == "set" && !folder.empty()) std::filesystem::create_directories(folder, ec);
    engine::PreferenceStore store(storePath);
    if (verb == "dump" && w.size() == 1) {
        Vantor::Core::JsonObject o;
        for (auto& e : store.Entries()) {
            Vantor::Core::JsonObject item;
            // The type is stored beside the value because JSON alone would not tell an int 1 from
            // a float 1.
            item.Set("type", std::string(engine::PrefTypeName(e.Type())));
            item.Set("value", ToJson(e.value));
            o.Set(e.key, std::move(item));
        }
        out << Vantor::Core::Json::Serialize(Vantor::Core::JsonValue(std::move(o))) << "\n";
        return 0;
    }
    if (verb == "get" && w.size() == 2) {
        for (auto& e : store.Entries())
            if (e.key == w[1]) {
                out << engine::PrefTypeName(e.Type()) << " " << Vantor::Core::Json::Serialize(ToJson(e.value))
                    << "\n";
                return 0;
            }
        err << "no key '" << w[1] << "'\n";
        return 1;
    }
    if (verb == "delete" && w.size() == 2) {
        // Asked before the deletion, since afterwards the answer would be lost. An absent key
        // still goes through Save and then gives status 1.
        bool had = store.HasKey(w[1]);
        store.DeleteKey(w[1]);
        if (!store.Save()) {
            err << "could not save " << storePath << "\n";
            return 2;
        }
        return had ? 0 : 1;
    }
    if (verb == "set" && w.size() == 4) {
        const std::string& key = w[1];
        const std::string& type = w[2];
        const std::string& text = w[3];
        if (type == "int") {
            int32_t v = 0;
            // This ec is the parser's result and hides the file error code above. 42 passes; 42x
            // and 4.2 stop early, and 2147483648 overflows. Each failure returns before the store
            // is changed.
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || p != text.data() + text.size()) {
                err << "not a 32-bit integer: " << text << "\n";
                return 2;
            }
            store.SetInt(key, v);
        } else if (type == "float") {
            float v = 0;
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || p != text.data() + text.size()) {
                err << "not a float: " << text << "\n";
                return 2;
            }
            store.SetFloat(key, v);
        } else if (type == "string") {
            store.SetString(key, text);
        } else {
            return usage();
        }
        if (!store.Save()) {
            err << "could not save " << storePath << "\n";
            return 2;
        }
        return 0;
    }
    // Unknown verbs and wrong word counts end here, such as set KEY int without a value.
    return usage();
}

}  // namespace app
