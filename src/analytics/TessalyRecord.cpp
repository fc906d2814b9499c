/*
 * Turns the attribute values of an analytics record into a JSON object and hands it to the
 * transport. The schema rows, the value array and the set mask are parallel: row i describes value
 * i, and bit i tells whether the caller assigned it. A record starts from the default values, is
 * checked against its schema, then serialized and queued. Failed checks are logged but don't hold
 * the event back. No state is kept here between calls.
 */
#include "analytics/TessalyRecord.h"

#include <cstdio>

#include "analytics/Logger.h"
#include "analytics/Tessaly.h"
#include "core/Json.h"

namespace Vantor::Analytics::TessalyCustom {

// Sizes each sequence by its lead byte, then checks its continuation bytes. For example, one ASCII
// letter, a two-byte letter and a four-byte emoji take 7 bytes and count 1 + 1 + 2 = 4 units.
size_t Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        // The length test must come first: it keeps the loop below from reading past the end when
        // the text stops inside a sequence.
        bool valid = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            ++units;  // a stray byte stands for one replacement character
            // Advances by one byte only, so a good character after a broken sequence still counts:
            // E2 82 41 gives 3 units, the last for the letter A.
            ++i;
            continue;
        }
        units += length == 4 ? 2 : 1;  // beyond U+FFFF takes a surrogate pair
        i += length;
    }
    return units;
}

namespace detail {

// The alternative chosen must fit the kind, because Validate and WriteValue call std::get, which
// throws on a mismatch. An unassigned date holds the local time of the record's construction, not
// an empty value.
AttributeValue InitialValue(AttributeKind kind) {
    switch (kind) {
        case AttributeKind::String:
            return std::string();
        case AttributeKind::Int:
            return int32_t{0};
        case AttributeKind::Long:
            return int64_t{0};
        case AttributeKind::Double:
            return 0.0;
        case AttributeKind::Bool:
            return false;
        case AttributeKind::Date:
            return engine::WallClock::LocalNow();
    }
    return std::string();
}

bool KindMatches(AttributeKind kind, const AttributeValue& value) {
    switch (kind) {
        case AttributeKind::String:
            return std::holds_alternative<std::string>(value);
        case AttributeKind::Int:
            return std::holds_alternative<int32_t>(value);
        case AttributeKind::Long:
            return std::holds_alternative<int64_t>(value);
        case AttributeKind::Double:
            return std::holds_alternative<double>(value);
        case AttributeKind::Bool:
            return std::holds_alternative<bool>(value);
        case AttributeKind::Date:
            return std::holds_alternative<engine::DateTime>(value);
    }
    return false;
}

void WarnOverwrite(std::string_view property) {
    Logger::Log("[WARN ] Field " + std::string(property) + " was already set, overwriting");
}

// Goes on after a failure, so one pass logs every broken rule.
bool Validate(std::span<const Attribute> schema, const AttributeValue* values, uint64_t wasSet) {
    bool ok = true;
    for (size_t i = 0; i < schema.size(); ++i) {
        const Attribute& a = schema[i];
        // The shift binds tighter than the mask: wasSet 5 (binary 101) yields 1, 0, 1 for rows 0
        // to 2.
        if (a.required && (wasSet >> i & 1u) == 0) {
            Logger::Log("[WARN ] Field " + std::string(a.property) + " is required but wasn't set");
            ok = false;
        }
        // Checked whether assigned or not: an unassigned string is empty.
        if (a.kind == AttributeKind::String && a.maxLength > 0 &&
            Utf16Length(std::get<std::string>(values[i])) > static_cast<size_t>(a.maxLength)) {
            Logger::Log("[WARN ] Field " + std::string(a.property) + " is too big, maximum size is " +
                        std::to_string(a.maxLength));
            ok = false;
        }
    }
    return ok;
}

namespace {
void WriteValue(const Attribute& a, const AttributeValue& v, std::string& out) {
    using Vantor::Core::Json;
    switch (a.kind) {
        case AttributeKind::String:
            Json::WriteString(std::get<std::string>(v), out);
            break;
        case AttributeKind::Int:
            Json::WriteInt(std::get<int32_t>(v), out);
            break;
        case AttributeKind::Long:
            Json::WriteInt(std::get<int64_t>(v), out);
            break;
        case AttributeKind::Double:
            Json::WriteDouble(std::get<double>(v), out);
            break;
        case AttributeKind::Bool:
            Json::WriteBool(std::get<bool>(v), out);
            break;
        case AttributeKind::Date: {
            // The date goes out as a plain "yyyy-MM-dd" text, not through the writer.
            const engine::CivilTime c = std::get<engine::DateTime>(v).Civil();
            // Ten characters and the terminator fit for a four-digit year; snprintf cuts off
            // anything longer.
            char text[16];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
            out += '"';
            out += text;
            out += '"';
            break;
        }
    }
}
}  // namespace

// Unassigned attributes are left out rather than sent with their defaults.
std::string Serialize(std::span<const Attribute> schema, const AttributeValue* values, uint64_t wasSet) {
    std::string out;
    for (size_t i = 0; i < schema.size(); ++i) {
        if ((wasSet >> i & 1u) == 0) continue;
        // Tests the output, not the index, so skipped leading rows leave no stray comma: with mask
        // 6, the text starts at row 1.
        if (!out.empty()) out += ',';
        out += '"';
        out += schema[i].key;
        out += "\":";
        WriteValue(schema[i], values[i], out);
    }
    return out;
}

void QueueJson(std::string_view typeName, const std::string& json) {
    // A refused event is lost; the transport has logged why. Nothing is thrown
    // into game code.
    try {
        (void)Tessaly::Instance().Queue(typeName, json);
    } catch (const std::exception& e) {
        Logger::Log("[ERROR] Error queueing the " + std::string(typeName) + " event: " + e.what());
    }
}

void QueueRecord(std::string_view typeName, std::span<const Attribute> schema, const AttributeValue* values,
                 uint64_t wasSet) {
    // Covers the validation and the building of the text, which run before QueueJson's own handler
    // applies.
    try {
        Validate(schema, values, wasSet);
        // With nothing assigned, this queues an empty object, "{}".
        QueueJson(typeName, "{" + Serialize(schema, values, wasSet) + "}");
    } catch (const std::exception& e) {
        Logger::Log("[ERROR] Error queueing the " + std::string(typeName) + " event: " + e.what());
    }
}

}  // namespace detail
}  // namespace Vantor::Analytics::TessalyCustom
