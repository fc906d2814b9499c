// The JSON reader: any text parses or fails without a fault, and what it
// accepts writes back to text that reads as the same value.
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
    if (!Json::TryDeserialize(text, again) || Json::Serialize(again) != text) std::abort();
    v.FindPath("a.0.b");
    return 0;
}
