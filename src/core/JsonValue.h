#pragma once
// A parsed or built JSON value: null, bool, 64-bit integer, double, string,
// array, or object with members kept in insertion order.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Vantor::Core {

class JsonValue;

// Members in insertion order; look-up is linear, which beats hashing for the
// small objects analytics and the driver deal in.
class JsonObject {
public:
    using Member = std::pair<std::string, JsonValue>;

    JsonObject() = default;
    JsonObject(std::initializer_list<Member> members);

    // Sets an existing member in place or appends a new one.
    JsonValue& Set(std::string key, JsonValue value);
    JsonValue& operator[](std::string_view key);  // appends null when absent
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Remove(std::string_view key);

    // Defined below JsonValue: they need it complete (clang instantiates at once).
    using iterator = std::vector<Member>::iterator;
    using const_iterator = std::vector<Member>::const_iterator;
    size_t size() const;
    bool empty() const;
    const_iterator begin() const;
    const_iterator end() const;
    iterator begin();
    iterator end();
    void reserve(size_t n);

    // Same members with equal values; member order does not matter.
    bool operator==(const JsonObject& other) const;

private:
    friend class JsonReader;  // appends parsed members without the per-key search
    std::vector<Member> members_;
};

using JsonArray = std::vector<JsonValue>;

// Heap cell with value semantics, so copies of a JsonValue never alias.
template <class T>
class JsonBox {
public:
    explicit JsonBox(T v) : p_(std::make_unique<T>(std::move(v))) {}
    JsonBox(const JsonBox& o) : p_(std::make_unique<T>(*o.p_)) {}
    JsonBox(JsonBox&&) noexcept = default;
    JsonBox& operator=(const JsonBox& o) {
        p_ = std::make_unique<T>(*o.p_);
        return *this;
    }
    JsonBox& operator=(JsonBox&&) noexcept = default;
    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    T* get() { return p_.get(); }
    const T* get() const { return p_.get(); }

private:
    std::unique_ptr<T> p_;
};

class JsonValue {
public:
    enum class Type { Null, Bool, Int, Double, String, Array, Object };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : v_(b) {}
    JsonValue(int i) : v_(static_cast<int64_t>(i)) {}
    JsonValue(long i) : v_(static_cast<int64_t>(i)) {}
    JsonValue(long long i) : v_(static_cast<int64_t>(i)) {}
    JsonValue(unsigned i) : v_(static_cast<int64_t>(i)) {}
    // Sizes and counts; beyond the int64 range they become doubles.
    JsonValue(unsigned long i) : JsonValue(static_cast<unsigned long long>(i)) {}
    JsonValue(unsigned long long i);
    JsonValue(double d) : v_(d) {}
    JsonValue(float f) : v_(static_cast<double>(f)) {}
    JsonValue(const char* s);  // a null pointer gives a JSON null
    JsonValue(std::string s) : v_(std::move(s)) {}
    JsonValue(std::string_view s) : v_(std::string(s)) {}
    JsonValue(JsonArray a) : v_(JsonBox<JsonArray>(std::move(a))) {}
    JsonValue(JsonObject o) : v_(JsonBox<JsonObject>(std::move(o))) {}
    // Out of line on purpose: g++ 12 reports a false maybe-uninitialized when
    // the variant's copy/move is inlined into callers, which -Werror turns fatal.
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    Type type() const { return static_cast<Type>(v_.index()); }
    bool IsNull() const { return type() == Type::Null; }
    bool IsBool() const { return type() == Type::Bool; }
    bool IsInt() const { return type() == Type::Int; }
    bool IsDouble() const { return type() == Type::Double; }
    bool IsNumber() const { return IsInt() || IsDouble(); }
    bool IsString() const { return type() == Type::String; }
    bool IsArray() const { return type() == Type::Array; }
    bool IsObject() const { return type() == Type::Object; }

    // Typed reads: the fallback when the value is of another type.
    bool AsBool(bool fallback = false) const;
    int64_t AsInt(int64_t fallback = 0) const;     // doubles are truncated
    double AsDouble(double fallback = 0.0) const;  // ints are widened
    const std::string& AsString() const;           // empty when not a string

    // Null pointers when the value is not of that kind.
    const JsonArray* AsArray() const;
    JsonArray* AsArray();
    const JsonObject* AsObject() const;
    JsonObject* AsObject();

    // Member look-up on objects; null when absent or not an object.
    const JsonValue* Find(std::string_view key) const;
    // Dotted path ("wallet.coins", "items.2.name"); null when any step is missing.
    const JsonValue* FindPath(std::string_view path) const;

    // Numbers compare by value across Int and Double (3 == 3.0).
    bool operator==(const JsonValue& other) const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, JsonBox<JsonArray>, JsonBox<JsonObject>>
        v_;
};

inline size_t JsonObject::size() const { return members_.size(); }
inline bool JsonObject::empty() const { return members_.empty(); }
inline JsonObject::const_iterator JsonObject::begin() const { return members_.begin(); }
inline JsonObject::const_iterator JsonObject::end() const { return members_.end(); }
inline JsonObject::iterator JsonObject::begin() { return members_.begin(); }
inline JsonObject::iterator JsonObject::end() { return members_.end(); }
inline void JsonObject::reserve(size_t n) { members_.reserve(n); }

}  // namespace Vantor::Core
