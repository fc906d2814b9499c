/*
 * Registers a widget press command and a UI dump branch with the driver. Failures are thrown as
 * ScriptError.
 */
#include "app/UiCommands.h"

#include "app/Driver.h"
#include "engine/ui/UiSystem.h"

namespace app {

void AddUiCommands(Driver& driver) {
    driver.AddCommand("press", [&driver](const std::vector<std::string>& a) {
        if (a.size() != 1) throw ScriptError{"expected: press NAME"};
        std::string name = a[0];
        // Strips one surrounding pair of quotes; a lone quote is kept, as the length check
        // requires two characters.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        engine::PressResult r = engine::UiSystem::Instance().Press(name);
        if (!r) throw ScriptError{"cannot press '" + name + "': " + r.message};
        driver.Frames(2);
    });
    driver.AddBranch("ui", [] { return engine::UiSystem::Instance().DumpJson(); });
}

}  // namespace app
