#pragma once
// The JSON writer and reader shared by analytics, configuration, assets and the
// headless driver. Output has no white space; see Json.cpp for the exact rules.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/JsonValue.h"

namespace Vantor::Core {

class Json {
public:
    static constexpr int kMaxDepth = 512;

    // Whole-value forms.
    static std::string Serialize(const JsonValue& value);
    static void Serialize(const JsonValue& value, std::string& out);
    // Invalid, truncated or too deeply nested text gives null; never throws.
    static JsonValue Deserialize(std::string_view text);
    // As Deserialize, but tells a parse failure apart from the literal null.
    static bool TryDeserialize(std::string_view text, JsonValue& out);

    // Single-value encoders, appending to out (the building blocks of records).
    static void WriteString(std::string_view utf8, std::string& out);
    static void WriteInt(int64_t value, std::string& out);
    static void WriteDouble(double value, std::string& out);  // NaN/inf -> null
    static void WriteFloat(float value, std::string& out);
    static void WriteBool(bool value, std::string& out);
};

// Streaming writer for hot paths (analytics bodies) that would rather not
// build a JsonValue tree first. Commas are inserted automatically.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view value);
    JsonWriter& Int(int64_t value);
    JsonWriter& Double(double value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    JsonWriter& Raw(std::string_view json);  // an already-encoded value
    JsonWriter& Value(const JsonValue& value);

private:
    void Separate();
    std::string& out_;
    bool needComma_ = false;  // the open container already holds an item
    bool afterKey_ = false;   // a key was written, its value comes next
};

}  // namespace Vantor::Core
