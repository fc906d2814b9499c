// The driver's script reader and its built-in commands on a bare scene. The
// frames a script may run are bounded here, so a long "wait" ends the input
// instead of the fuzzing.
#include <sstream>

#include "FuzzTarget.h"
#include "app/Driver.h"
#include "core/JsonValue.h"
#include "engine/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    engine::Scene scene;
    std::ostringstream out, err;
    app::Driver driver(scene, out, err);
    driver.AddBranch("wallet", [] {
        Vantor::Core::JsonObject o;
        o.Set("coins", Vantor::Core::JsonValue(12));
        o.Set("name", Vantor::Core::JsonValue("Zoë"));
        o.Set("tags", Vantor::Core::JsonValue(Vantor::Core::JsonArray{Vantor::Core::JsonValue("a")}));
        return Vantor::Core::JsonValue(std::move(o));
    });
    int frames = 0;
    driver.SetFrameRunner([&](double seconds) {
        scene.Frame(seconds);
        return ++frames < 2000;
    });
    driver.Run(fuzz::Text(data, size), "fuzz.skate");
    return 0;
}
