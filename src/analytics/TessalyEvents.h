#pragma once
// Service-side events carried by the collection service's replies: decoded on
// the transport's worker thread, published on the main thread through the
// global event dispatcher under their type name ("cms", "orrin", "optimove")
// with a one-element argument array holding the record.
#include <cstdint>
#include <optional>
#include <string>

#include "core/JsonValue.h"
#include "engine/core/WallClock.h"

namespace Vantor::Analytics {

class TessalyEvents {
public:
    struct ContentManagement {
        std::optional<std::string> Key;  // the "model"; empty when not a string
        // The parsed "segment", or its raw text when it is not JSON, or null.
        Core::JsonValue Value;
    };
    struct Orrin {
        std::string Trial;
        std::optional<std::string> Group;  // empty when the value is not a string
    };
    struct Optimove {
        int64_t TemplateId = 0;
        engine::DateTime EndDate;  // 1970-01-01 00:00:00 plus "end_date_ts" seconds
    };

    // Never throws: errors are logged and end the walk over "content".
    static void send(const Core::JsonValue& reply);
    // These throw std::runtime_error on a malformed element (send catches).
    static void SendContentManagement(const Core::JsonObject& element);
    static void SendOrrin(const Core::JsonObject& element);
    static void SendOptimove(const Core::JsonObject& element);
};

}  // namespace Vantor::Analytics
