#pragma once
// The machinery behind the analytics event records: one schema row per
// attribute (property name, JSON key, kind, required, maximum length) drives
// assignment, validation and serialization, so keys, order and limits live in
// one place. The records themselves are declared in TessalyCustom.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/core/WallClock.h"

namespace Vantor::Analytics::TessalyCustom {

enum class AttributeKind : uint8_t { String, Int, Long, Double, Bool, Date };

struct Attribute {
    std::string_view property;  // PascalCase name, as logged in warnings
    std::string_view key;       // JSON key
    AttributeKind kind;
    bool required;
    int maxLength;  // in UTF-16 code units; 0 when unchecked
};

// One stored value; the alternative always matches the schema row's kind.
using AttributeValue = std::variant<std::string, int32_t, int64_t, double, bool, engine::DateTime>;

template <AttributeKind K>
struct KindTraits;
template <>
struct KindTraits<AttributeKind::String> {
    using Type = std::string;
};
template <>
struct KindTraits<AttributeKind::Int> {
    using Type = int32_t;
};
template <>
struct KindTraits<AttributeKind::Long> {
    using Type = int64_t;
};
template <>
struct KindTraits<AttributeKind::Double> {
    using Type = double;
};
template <>
struct KindTraits<AttributeKind::Bool> {
    using Type = bool;
};
template <>
struct KindTraits<AttributeKind::Date> {
    using Type = engine::DateTime;
};
template <AttributeKind K>
using KindType = typename KindTraits<K>::Type;

// Length as the service counts it: UTF-16 code units of the UTF-8 text (a
// code point above U+FFFF counts 2; a stray byte counts 1).
size_t Utf16Length(std::string_view utf8);

namespace detail {
AttributeValue InitialValue(AttributeKind kind);
bool KindMatches(AttributeKind kind, const AttributeValue& value);
void WarnOverwrite(std::string_view property);
bool Validate(std::span<const Attribute> schema, const AttributeValue* values, uint64_t wasSet);
std::string Serialize(std::span<const Attribute> schema, const AttributeValue* values, uint64_t wasSet);
void QueueJson(std::string_view typeName, const std::string& json);
// Validate (result only informative), wrap in braces, QueueJson; never throws.
void QueueRecord(std::string_view typeName, std::span<const Attribute> schema, const AttributeValue* values,
                 uint64_t wasSet);

// Compile-time check of a schema table: each key is the snake case of its
// property name.
constexpr bool KeyIsSnakeOfProperty(std::string_view property, std::string_view key) {
    size_t k = 0;
    for (size_t i = 0; i < property.size(); ++i) {
        char c = property[i];
        bool upper = c >= 'A' && c <= 'Z';
        if (upper && i > 0) {
            if (k >= key.size() || key[k] != '_') return false;
            ++k;
        }
        char lower = upper ? static_cast<char>(c - 'A' + 'a') : c;
        if (k >= key.size() || key[k] != lower) return false;
        ++k;
    }
    return k == key.size();
}
constexpr bool KeysMatchProperties(std::span<const Attribute> schema) {
    for (const Attribute& a : schema)
        if (!KeyIsSnakeOfProperty(a.property, a.key)) return false;
    return true;
}
}  // namespace detail

// Base of every schema-driven record. Derived declares kTypeName and kSchema;
// bit i of the set mask belongs to kSchema[i] and is never cleared.
template <class Derived, size_t N>
class SchemaRecord {
    static_assert(N > 0 && N <= 64, "the set mask holds at most 64 attributes");

public:
    static constexpr size_t kAttributeCount = N;

    SchemaRecord() {
        for (size_t i = 0; i < N; ++i) values_[i] = detail::InitialValue(Derived::kSchema[i].kind);
    }

    static constexpr std::span<const Attribute> Schema() { return Derived::kSchema; }
    static constexpr std::string_view TypeName() { return Derived::kTypeName; }

    uint64_t WasSet() const { return wasSet_; }
    bool IsSet(size_t index) const { return index < N && (wasSet_ >> index & 1u) != 0; }
    const AttributeValue& Value(size_t index) const { return values_[index]; }

    // Untyped assignment for tools and tests: false (and nothing stored) when
    // the index is out of range or the value is of another kind.
    bool Assign(size_t index, AttributeValue value) {
        if (index >= N || !detail::KindMatches(Derived::kSchema[index].kind, value)) return false;
        Store(index, std::move(value));
        return true;
    }

    // Logs one warning per failed rule; true when none failed.
    bool Validate() const { return detail::Validate(Schema(), values_.data(), wasSet_); }
    // The assigned members, in schema order, without the enclosing braces.
    std::string Serialize() const { return detail::Serialize(Schema(), values_.data(), wasSet_); }
    // Validates (result only informative) and hands the object to the transport.
    void Queue() const { detail::QueueRecord(TypeName(), Schema(), values_.data(), wasSet_); }

protected:
    template <AttributeKind K>
    void Set(size_t index, KindType<K> value) {
        Store(index, AttributeValue(std::in_place_type<KindType<K>>, std::move(value)));
    }
    template <AttributeKind K>
    const KindType<K>& Get(size_t index) const {
        return std::get<KindType<K>>(values_[index]);
    }

private:
    void Store(size_t index, AttributeValue value) {
        const uint64_t bit = uint64_t{1} << index;
        if (wasSet_ & bit) detail::WarnOverwrite(Derived::kSchema[index].property);
        values_[index] = std::move(value);
        wasSet_ |= bit;
    }

    std::array<AttributeValue, N> values_;
    uint64_t wasSet_ = 0;
};

}  // namespace Vantor::Analytics::TessalyCustom

// clang-format off
// Record generator. FIELDS is an X-macro list of
//   X(Property, "json_key", Kind, required, maxLength)
// in wire order. Each row yields the typed accessors
//   rec.Property(value)      assign (warns when overwriting, sets the bit)
//   rec.Property()           read
//   rec.IsPropertySet()      bit test
// and the index constant Class::Property_ for untyped access.
#define TESSALY_ATTR_COUNT(Name, key, Kind, req, max) +1
#define TESSALY_ATTR_INDEX(Name, key, Kind, req, max) Name##_,
#define TESSALY_ATTR_ROW(Name, key, Kind, req, max) \
    ::Vantor::Analytics::TessalyCustom::Attribute{#Name, key, ::Vantor::Analytics::TessalyCustom::AttributeKind::Kind, req, max},
#define TESSALY_ATTR_ACCESSORS(Name, key, Kind, req, max)                                               \
    void Name(::Vantor::Analytics::TessalyCustom::KindType<                                            \
              ::Vantor::Analytics::TessalyCustom::AttributeKind::Kind> value) {                         \
        Set<::Vantor::Analytics::TessalyCustom::AttributeKind::Kind>(Name##_, std::move(value)); \
    }                                                                                                   \
    const ::Vantor::Analytics::TessalyCustom::KindType<                                                 \
        ::Vantor::Analytics::TessalyCustom::AttributeKind::Kind>& Name() const {                        \
        return Get<::Vantor::Analytics::TessalyCustom::AttributeKind::Kind>(Name##_);     \
    }                                                                                                   \
    bool Is##Name##Set() const { return IsSet(Name##_); }

#define TESSALY_RECORD_BODY(Class, typeName, FIELDS)                                                   \
public:                                                                                                 \
    static constexpr std::string_view kTypeName = typeName;                                             \
    enum AttributeIndex : size_t { FIELDS(TESSALY_ATTR_INDEX) };                                        \
    static constexpr ::Vantor::Analytics::TessalyCustom::Attribute kSchema[] = {FIELDS(TESSALY_ATTR_ROW)}; \
    static_assert(::Vantor::Analytics::TessalyCustom::detail::KeysMatchProperties(kSchema),             \
                  #Class ": each key is the snake case of its property");                               \
    FIELDS(TESSALY_ATTR_ACCESSORS)

// A record queued straight to the transport.
#define TESSALY_RECORD(Class, typeName, FIELDS)                                                       \
    class Class : public ::Vantor::Analytics::TessalyCustom::SchemaRecord<Class, 0 FIELDS(TESSALY_ATTR_COUNT)> { \
        TESSALY_RECORD_BODY(Class, typeName, FIELDS)                                                    \
    };

// A record completed by the device fill before it is queued: Queue() hands a
// copy to the fill, whose completion validates and queues it (maybe later,
// maybe on another thread). QueueNow() is that completion's step.
#define TESSALY_FILLED_RECORD(Class, typeName, FIELDS)                                                \
    class Class : public ::Vantor::Analytics::TessalyCustom::SchemaRecord<Class, 0 FIELDS(TESSALY_ATTR_COUNT)> { \
        TESSALY_RECORD_BODY(Class, typeName, FIELDS)                                                    \
        void Queue() const;                                                                             \
        void QueueNow() const { SchemaRecord::Queue(); }                                                \
    };
// clang-format on
