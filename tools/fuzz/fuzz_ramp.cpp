// The ramp asset loader: any JSON gives a ramp that passes its checks or a
// reason.
#include "FuzzTarget.h"
#include "core/Json.h"
#include "run/RampDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    Vantor::Core::JsonValue json;
    if (!Vantor::Core::Json::TryDeserialize(fuzz::Text(data, size), json)) return 0;
    std::string error;
    auto ramp = RampDescription::Parse(json, "fuzz", &error);
    if (ramp) ramp->Validate(&error);
    return 0;
}
