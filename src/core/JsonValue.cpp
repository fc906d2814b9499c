/*
 * Implements a JSON value as a variant and a JSON object as a list of members searched linearly by
 * key. Object writes look the key up before appending, so keys stay unique and members keep
 * insertion order; equality relies on that uniqueness. Typed reads on a value never convert
 * strings: a mismatch gives the caller's fallback, an empty string or a null pointer. Path lookup
 * and comparison are built on these accessors and recurse or step through nested arrays and
 * objects.
 */
#include "core/JsonValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Vantor::Core {

// Goes through Set, so a repeated key keeps its first position but takes the last value: {a:1,
// b:2, a:3} becomes {a:3, b:2}.
JsonObject::JsonObject(std::initializer_list<Member> members) {
    members_.reserve(members.size());
    for (const auto& m : members) Set(m.first, m.second);
}

// The returned reference points into members_, so adding or removing members later can invalidate
// it.
JsonValue& JsonObject::Set(std::string key, JsonValue value) {
    if (JsonValue* existing = Find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    members_.emplace_back(std::move(key), std::move(value));
    return members_.back().second;
}

// A missing key is added with a null value, so even a read through this operator can grow the
// object. Use Find to look without inserting.
JsonValue& JsonObject::operator[](std::string_view key) {
    if (JsonValue* existing = Find(key)) return *existing;
    members_.emplace_back(std::string(key), JsonValue());
    return members_.back().second;
}

const JsonValue* JsonObject::Find(std::string_view key) const {
    for (const auto& m : members_)
        if (m.first == key) return &m.second;
    return nullptr;
}

JsonValue* JsonObject::Find(std::string_view key) {
    for (auto& m : members_)
        if (m.first == key) return &m.second;
    return nullptr;
}

bool JsonObject::Remove(std::string_view key) {
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        if (it->first == key) {
            // Returns straight after erasing because the iterator is no longer valid, and unique
            // keys mean there is no second match to look for.
            members_.erase(it);
            return true;
        }
    }
    return false;
}

// Member order is ignored. With equal sizes and unique keys, finding each of our members in other
// is enough; no reverse pass is needed.
bool JsonObject::operator==(const JsonObject& other) const {
    if (members_.size() != other.members_.size()) return false;
    for (const auto& m : members_) {
        const JsonValue* v = other.Find(m.first);
        if (!v || !(*v == m.second)) return false;
    }
    return true;
}

// Values above the int64_t maximum are stored as double, so large ones may be rounded to the
// nearest representable value.
JsonValue::JsonValue(unsigned long long i) {
    if (i <= static_cast<unsigned long long>(std::numeric_limits<int64_t>::max()))
        v_ = static_cast<int64_t>(i);
    else
        v_ = static_cast<double>(i);
}

JsonValue::JsonValue(const char* s) {
    if (s) v_ = std::string(s);
}

JsonValue::JsonValue(const JsonValue& other) = default;
// A moved-from value reads as null: its array or object cell has gone with the move.
JsonValue::JsonValue(JsonValue&& other) noexcept : v_(std::move(other.v_)) {
    other.v_ = std::monostate{};
}
JsonValue& JsonValue::operator=(const JsonValue& other) = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    // Without this check a self-move would end by resetting its own value to null.
    if (this != &other) {
        v_ = std::move(other.v_);
        other.v_ = std::monostate{};
    }
    return *this;
}
JsonValue::~JsonValue() = default;

bool JsonValue::AsBool(bool fallback) const {
    const bool* b = std::get_if<bool>(&v_);
    return b ? *b : fallback;
}

int64_t JsonValue::AsInt(int64_t fallback) const {
    if (const int64_t* i = std::get_if<int64_t>(&v_)) return *i;
    if (const double* d = std::get_if<double>(&v_)) {
        if (std::isnan(*d)) return fallback;
        // Saturate: a cast of an out-of-range double is undefined.
        if (*d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
        if (*d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
        // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int64_t>(*d);
    }
    return fallback;
}

double JsonValue::AsDouble(double fallback) const {
    if (const double* d = std::get_if<double>(&v_)) return *d;
    if (const int64_t* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    return fallback;
}

const std::string& JsonValue::AsString() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kEmpty;
    const std::string* s = std::get_if<std::string>(&v_);
    return s ? *s : kEmpty;
}

const JsonArray* JsonValue::AsArray() const {
    const auto* box = std::get_if<JsonBox<JsonArray>>(&v_);
    return box ? box->get() : nullptr;
}

JsonArray* JsonValue::AsArray() {
    auto* box = std::get_if<JsonBox<JsonArray>>(&v_);
    return box ? box->get() : nullptr;
}

const JsonObject* JsonValue::AsObject() const {
    const auto* box = std::get_if<JsonBox<JsonObject>>(&v_);
    return box ? box->get() : nullptr;
}

JsonObject* JsonValue::AsObject() {
    auto* box = std::get_if<JsonBox<JsonObject>>(&v_);
    return box ? box->get() : nullptr;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    const JsonObject* o = AsObject();
    return o ? o->Find(key) : nullptr;
}

// Walks dot-separated steps, read as indexes in arrays and as keys in objects: "items.1.name"
// takes items, its second element, then name. An empty path gives this value itself. A key that
// contains a dot can't be reached this way.
const JsonValue* JsonValue::FindPath(std::string_view path) const {
    if (path.empty()) return this;
    const JsonValue* cur = this;
    size_t pos = 0;
    while (cur) {
        size_t dot = path.find('.', pos);
        if (dot == std::string_view::npos) dot = path.size();
        std::string_view step = path.substr(pos, dot - pos);
        if (const JsonArray* a = cur->AsArray()) {
            size_t index = 0;
            auto res = std::from_chars(step.data(), step.data() + step.size(), index);
            // The whole step must be a number within the array, so "1x", "-1" and an empty step
            // all give null.
            if (step.empty() || res.ec != std::errc() || res.ptr != step.data() + step.size() ||
                index >= a->size())
                return nullptr;
            cur = &(*a)[index];
        } else {
            cur = cur->Find(step);
        }
        // On the last step cur may be null, which reports a failed lookup; on earlier steps a null
        // ends the loop.
        if (dot == path.size()) return cur;
        pos = dot + 1;
    }
    return nullptr;
}

namespace {
bool IntEqualsDouble(int64_t i, double d) {
    // Exact: the double must be integral and in range, then compare as integers.
    if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18) || std::trunc(d) != d) return false;
    // Comparing as integers avoids rounding: 9007199254740993 differs from 9007199254740992.0,
    // though converting the integer to double would make them equal.
    return static_cast<int64_t>(d) == i;
}
}  // namespace

// An Int and a Double can be equal, so 1 matches 1.0; other mixed types never match.
bool JsonValue::operator==(const JsonValue& other) const {
    if (type() != other.type()) {
        if (IsInt() && other.IsDouble())
            return IntEqualsDouble(std::get<int64_t>(v_), std::get<double>(other.v_));
        if (IsDouble() && other.IsInt())
            return IntEqualsDouble(std::get<int64_t>(other.v_), std::get<double>(v_));
        return false;
    }
    switch (type()) {
        case Type::Null:
            return true;
        case Type::Bool:
            return std::get<bool>(v_) == std::get<bool>(other.v_);
        case Type::Int:
            return std::get<int64_t>(v_) == std::get<int64_t>(other.v_);
        case Type::Double:
            // Follows floating-point rules: NaN is unequal even to itself, and 0.0 equals -0.0.
            return std::get<double>(v_) == std::get<double>(other.v_);
        case Type::String:
            return std::get<std::string>(v_) == std::get<std::string>(other.v_);
        case Type::Array:
            return *AsArray() == *other.AsArray();
        case Type::Object:
            return *AsObject() == *other.AsObject();
    }
    return false;
}

}  // namespace Vantor::Core
