// The analytics queue file read at start, whatever it holds, and the request
// bodies built from the events it gave.
#include "FuzzTarget.h"
#include "analytics/Tessaly.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto dir = fuzz::FreshFolder("queue");
    fuzz::WriteFile(dir / "Tessaly.data", fuzz::Text(data, size));
    Vantor::Analytics::Tessaly t;
    Vantor::Analytics::TessalyOptions options;
    options.dataDirectory = dir.string();
    t.Init("key", "hmac", options);
    t.SetUserId("u");
    t.SetSessionId("s");
    t.Deserialize();
    std::vector<Vantor::Analytics::Tessaly::Event> package;
    for (int i = 0; i < 4 && t.BuildBody(package); ++i) package.clear();
    t.Serialize();
    return 0;
}
