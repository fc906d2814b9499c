/*
 * Walks the "content" list of a service reply and publishes each recognised element as a typed
 * record. send picks a decoder by the element's "type"; the decoders fetch required members
 * through Member, which throws when one is missing, and end in Publish. Publish moves the record
 * into a closure for the main thread, so listeners never work on the reply itself.
 */
#include "analytics/TessalyEvents.h"

#include <any>
#include <stdexcept>
#include <utility>

#include "analytics/Logger.h"
#include "core/EventDispatcher.h"
#include "core/Json.h"
#include "core/MainThreadDispatcher.h"

namespace Vantor::Analytics {
namespace {

using Core::JsonObject;
using Core::JsonValue;

const JsonValue& Member(const JsonObject& map, std::string_view name) {
    const JsonValue* v = map.Find(name);
    if (!v) throw std::runtime_error("member \"" + std::string(name) + "\" is missing");
    return *v;
}

template <class Record>
void Publish(const char* type, const char* recordName, Record record) {
    // The two names are captured as bare pointers and read when the closure runs, so callers must
    // pass strings that live that long, such as the literals used below.
    Core::MainThreadDispatcher::Invoke(
        [type, recordName, record = std::move(record)] {
            // Listeners must any_cast to the exact record type, since std::any does no conversion.
            Core::GlobalEventDispatcher::GlobalInstance().Publish(type, Core::EventArgs{std::any(record)});
            if (Logger::Enabled()) Logger::Log(std::string("[INFO ] Sent event ") + recordName);
        },
        true);
}

}  // namespace

void TessalyEvents::send(const JsonValue& reply) {
    try {
        const JsonObject* root = reply.AsObject();
        if (!root) throw std::runtime_error("the reply is not a JSON object");
        const Core::JsonArray* content = Member(*root, "content").AsArray();
        if (!content) throw std::runtime_error("member \"content\" is not a list");
        // An unknown type is logged and the walk goes on, but an exception leaves the loop: if the
        // second of three elements is malformed, the first is published and the third is not read.
        for (const JsonValue& element : *content) {
            const JsonObject* map = element.AsObject();
            if (!map) throw std::runtime_error("an element of \"content\" is not an object");
            const JsonValue& type = Member(*map, "type");
            if (!type.IsString()) throw std::runtime_error("member \"type\" is not a string");
            const std::string& name = type.AsString();
            if (name == "cms") {
                SendContentManagement(*map);
            } else if (name == "orrin") {
                SendOrrin(*map);
            } else if (name == "optimove") {
                SendOptimove(*map);
            } else if (Logger::Enabled()) {
                Logger::Log("[ERROR] Unknown event " + name + ": " + Core::Json::Serialize(element));
            }
        }
    } catch (const std::exception& e) {
        Logger::Log(std::string("[ERROR] ") + e.what());
    }
}

void TessalyEvents::SendContentManagement(const JsonObject& element) {
    // Member only demands presence. A "model" or "segment" of another kind than string leaves that
    // field at its default.
    const JsonValue& model = Member(element, "model");
    const JsonValue& segment = Member(element, "segment");
    ContentManagement record;
    if (model.IsString()) record.Key = model.AsString();
    if (segment.IsString()) {
        JsonValue parsed;
        // The text 12 becomes the number 12, while the text abc does not parse and stays a string.
        if (Core::Json::TryDeserialize(segment.AsString(), parsed)) {
            record.Value = std::move(parsed);  // includes the text "null" -> null
        } else {
            record.Value = JsonValue(segment.AsString());
        }
    }
    Publish("cms", "Vantor::Analytics::TessalyEvents::ContentManagement", std::move(record));
}

void TessalyEvents::SendOrrin(const JsonObject& element) {
    // The first member other than "type" supplies both values: {"type":"orrin","t1":"g2"} gives
    // Trial "t1" and Group "g2". Later members are ignored.
    for (const auto& [name, value] : element) {
        if (name == "type") continue;
        Orrin record;
        record.Trial = name;
        if (value.IsString()) record.Group = value.AsString();
        Publish("orrin", "Vantor::Analytics::TessalyEvents::Orrin", std::move(record));
        return;
    }
    if (Logger::Enabled())
        Logger::Log("[ERROR] Failed to decode a Orrin event from " +
                    Core::Json::Serialize(JsonValue(element)));
}

void TessalyEvents::SendOptimove(const JsonObject& element) {
    const JsonValue& templateId = Member(element, "template_id");
    const JsonValue& end = Member(element, "end_date_ts");
    if (!templateId.IsInt()) throw std::runtime_error("member \"template_id\" is not an integer");
    if (!end.IsInt()) throw std::runtime_error("member \"end_date_ts\" is not an integer");
    const int64_t seconds = end.AsInt();
    // Checking these bounds first keeps the multiplication and sum below within the tick range,
    // from tick 0 up to kMaxTicks.
    constexpr int64_t kMinSeconds = -engine::DateTime::kUnixEpochTicks / engine::DateTime::kTicksPerSecond;
    constexpr int64_t kMaxSeconds =
        (engine::DateTime::kMaxTicks - engine::DateTime::kUnixEpochTicks) / engine::DateTime::kTicksPerSecond;
    if (seconds < kMinSeconds || seconds > kMaxSeconds)
        throw std::runtime_error("member \"end_date_ts\" is out of range");
    Optimove record;
    record.TemplateId = templateId.AsInt();
    record.EndDate = {engine::DateTime::kUnixEpochTicks + seconds * engine::DateTime::kTicksPerSecond};
    Publish("optimove", "Vantor::Analytics::TessalyEvents::Optimove", std::move(record));
}

}  // namespace Vantor::Analytics
