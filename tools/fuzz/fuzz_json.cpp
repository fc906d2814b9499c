// The JSON reader: any text parses or fails without a fault, and what it
// accepts writes back to text that reads as an equal value. (Text need not
// come back byte for byte after one trip: a double -0 is written "-0", which
// reads as the integer 0; after the second trip it must be stable.)
#include <cstdlib>

#include "FuzzTarget.h"
#include "core/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Vantor::Core::Json;
    using Vantor::Core::JsonValue;
    JsonValue v;
    if (!Json::TryDeserialize(fuzz::Text(data, size), v)) return 0;
    std::string text = Json::Serialize(v);
    JsonValue again;
    if (!Json::TryDeserialize(text, again) || !(again == v)) std::abort();
    std::string second = Json::Serialize(again);
    if (Json::Serialize(Json::Deserialize(second)) != second) std::abort();
    v.FindPath("a.0.b");
    return 0;
}
