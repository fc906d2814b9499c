// Output rules: no white space; '"', '\' and \b \f \n \r \t escaped by name;
// every other character outside 0x20-0x7E as \u and four lower-case hex digits
// per UTF-16 unit (pairs above U+FFFF), bad UTF-8 as \ufffd; numbers in the
// shared round-trip form (engine/core/Format.h), NaN and infinities as null.
// The reader is iterative, so hostile nesting cannot overflow the stack.
#include "core/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <tuple>
#include <unordered_map>

#include "engine/core/Format.h"

namespace Vantor::Core {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Bytes written as they are inside a string.
struct PlainTable {
    bool plain[256] = {};
    constexpr PlainTable() {
        for (int c = 0x20; c <= 0x7E; ++c) plain[c] = c != '"' && c != '\\';
    }
};
constexpr PlainTable kPlain;

// Bytes the reader stops at inside a string: the quote, escapes, controls, non-ASCII.
struct ReadStopTable {
    bool stop[256] = {};
    constexpr ReadStopTable() {
        for (int c = 0; c < 256; ++c) stop[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
    }
};
constexpr ReadStopTable kReadStop;

inline void AppendUnit(uint32_t u, char* o) {
    o[0] = '\\';
    o[1] = 'u';
    o[2] = kHex[(u >> 12) & 0xF];
    o[3] = kHex[(u >> 8) & 0xF];
    o[4] = kHex[(u >> 4) & 0xF];
    o[5] = kHex[u & 0xF];
}

// One UTF-8 sequence starting at a byte >= 0x80. Returns the bytes consumed;
// an invalid or cut-off sequence gives U+FFFD for its longest valid prefix
// (or the single bad byte), the usual replacement practice.
inline size_t DecodeUtf8(const unsigned char* p, const unsigned char* end, uint32_t& cp) {
    const unsigned c = p[0];
    if (c < 0xC2 || c > 0xF4) {  // stray continuation, overlong lead, beyond U+10FFFF
        cp = 0xFFFD;
        return 1;
    }
    size_t need;
    uint32_t v;
    unsigned lo = 0x80, hi = 0xBF;
    if (c < 0xE0) {
        need = 1;
        v = c & 0x1F;
    } else if (c < 0xF0) {
        need = 2;
        v = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;  // overlong
        if (c == 0xED) hi = 0x9F;  // UTF-16 surrogates
    } else {
        need = 3;
        v = c & 0x07;
        if (c == 0xF0) lo = 0x90;  // overlong
        if (c == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    }
    for (size_t i = 1; i <= need; ++i) {
        if (p + i >= end || p[i] < lo || p[i] > hi) {
            cp = 0xFFFD;
            return i;
        }
        lo = 0x80;
        hi = 0xBF;
        v = (v << 6) | (p[i] & 0x3F);
    }
    cp = v;
    return need + 1;
}

// Eight bytes at a time: true when any of them needs escaping (a control,
// '"', '\\', DEL or a non-ASCII byte). May say true falsely, never falsely false.
inline bool AnyNeedsEscape(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto hasZero = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    return ((w & kHigh) | ((w - 0x20 * kOnes) & ~w & kHigh) | hasZero(w ^ ('"' * kOnes)) |
            hasZero(w ^ ('\\' * kOnes)) | hasZero(w ^ (0x7F * kOnes))) != 0;
}

// Escapes into a stack chunk and appends whole chunks: one append per string
// in the usual case, which is most of the writer's speed. `before` and
// `after` (0 for none) ride along for the separator and a key's colon.
void AppendQuoted(std::string& out, std::string_view s, char before, char after) {
    char buf[256];
    char* o = buf;
    char* const limit = buf + sizeof buf - 16;  // room for a pair escape, quote and `after`
    if (before) *o++ = before;
    *o++ = '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const end = p + s.size();
    while (p < end) {
        if (o >= limit) {
            out.append(buf, o - buf);
            o = buf;
        }
        const auto* stop = p + std::min<size_t>(static_cast<size_t>(limit - o), static_cast<size_t>(end - p));
        while (stop - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if (AnyNeedsEscape(w)) break;
            std::memcpy(o, p, 8);
            o += 8;
            p += 8;
        }
        while (p < stop && kPlain.plain[*p]) *o++ = static_cast<char>(*p++);
        if (p == stop) continue;
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            char named = 0;
            switch (c) {
                case '"':
                    named = '"';
                    break;
                case '\\':
                    named = '\\';
                    break;
                case '\b':
                    named = 'b';
                    break;
                case '\f':
                    named = 'f';
                    break;
                case '\n':
                    named = 'n';
                    break;
                case '\r':
                    named = 'r';
                    break;
                case '\t':
                    named = 't';
                    break;
                default:
                    break;
            }
            if (named) {
                o[0] = '\\';
                o[1] = named;
                o += 2;
            } else {
                AppendUnit(c, o);
                o += 6;
            }
            continue;
        }
        uint32_t cp;
        p += DecodeUtf8(p, end, cp);
        if (cp < 0x10000) {
            AppendUnit(cp, o);
            o += 6;
        } else {
            cp -= 0x10000;
            AppendUnit(0xD800 + (cp >> 10), o);
            AppendUnit(0xDC00 + (cp & 0x3FF), o + 6);
            o += 12;
        }
    }
    *o++ = '"';
    if (after) *o++ = after;
    out.append(buf, o - buf);
}

inline char* PutInt(char* o, int64_t v) {
    return std::to_chars(o, o + 24, v).ptr;
}

inline char* PutDouble(char* o, double v) {
    if (!std::isfinite(v)) return static_cast<char*>(std::memcpy(o, "null", 4)) + 4;
    return engine::WriteRoundTrip(o, v);
}

void WriteValue(const JsonValue& v, std::string& out) {
    char buf[40];
    switch (v.type()) {
        case JsonValue::Type::Null:
            out.append("null", 4);
            return;
        case JsonValue::Type::Bool:
            Json::WriteBool(v.AsBool(), out);
            return;
        case JsonValue::Type::Int:
            out.append(buf, PutInt(buf, v.AsInt()));
            return;
        case JsonValue::Type::Double:
            out.append(buf, PutDouble(buf, v.AsDouble()));
            return;
        case JsonValue::Type::String:
            AppendQuoted(out, v.AsString(), 0, 0);
            return;
        case JsonValue::Type::Array: {
            out.push_back('[');
            bool first = true;
            for (const auto& item : *v.AsArray()) {
                if (!first) out.push_back(',');
                first = false;
                WriteValue(item, out);
            }
            out.push_back(']');
            return;
        }
        case JsonValue::Type::Object: {
            char before = '{';
            for (const auto& [key, item] : *v.AsObject()) {
                AppendQuoted(out, key, before, ':');
                before = ',';
                WriteValue(item, out);
            }
            if (before == '{') out.push_back('{');
            out.push_back('}');
            return;
        }
    }
}

}  // namespace

// ---- writer ---------------------------------------------------------------

std::string Json::Serialize(const JsonValue& value) {
    std::string out;
    WriteValue(value, out);
    return out;
}

void Json::Serialize(const JsonValue& value, std::string& out) {
    WriteValue(value, out);
}

void Json::WriteString(std::string_view utf8, std::string& out) {
    AppendQuoted(out, utf8, 0, 0);
}

void Json::WriteInt(int64_t value, std::string& out) {
    char buf[24];
    out.append(buf, PutInt(buf, value));
}

void Json::WriteDouble(double value, std::string& out) {
    char buf[40];
    out.append(buf, PutDouble(buf, value));
}

void Json::WriteFloat(float value, std::string& out) {
    if (!std::isfinite(value)) {
        out.append("null", 4);
        return;
    }
    engine::AppendRoundTrip(value, out);
}

void Json::WriteBool(bool value, std::string& out) {
    if (value)
        out.append("true", 4);
    else
        out.append("false", 5);
}

// The separator owed before the next item: none right after a key or at the
// start of a container.
void JsonWriter::Separate() {
    if (afterKey_) {
        afterKey_ = false;
    } else if (needComma_) {
        out_.push_back(',');
    }
}

namespace {
inline char TakeSeparator(bool& needComma, bool& afterKey) {
    if (afterKey) {
        afterKey = false;
        return 0;
    }
    return needComma ? ',' : 0;
}
}  // namespace

JsonWriter& JsonWriter::BeginObject() {
    char buf[2];
    char* o = buf;
    if (char sep = TakeSeparator(needComma_, afterKey_)) *o++ = sep;
    *o++ = '{';
    out_.append(buf, o - buf);
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    out_.push_back('}');
    needComma_ = true;  // the enclosing container now holds this one
    afterKey_ = false;
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    char buf[2];
    char* o = buf;
    if (char sep = TakeSeparator(needComma_, afterKey_)) *o++ = sep;
    *o++ = '[';
    out_.append(buf, o - buf);
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    out_.push_back(']');
    needComma_ = true;
    afterKey_ = false;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    AppendQuoted(out_, key, TakeSeparator(needComma_, afterKey_), ':');
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    AppendQuoted(out_, value, TakeSeparator(needComma_, afterKey_), 0);
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
    char buf[32];
    char* o = buf;
    if (char sep = TakeSeparator(needComma_, afterKey_)) *o++ = sep;
    out_.append(buf, PutInt(o, value));
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Double(double value) {
    char buf[48];
    char* o = buf;
    if (char sep = TakeSeparator(needComma_, afterKey_)) *o++ = sep;
    out_.append(buf, PutDouble(o, value));
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    Separate();
    Json::WriteBool(value, out_);
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Separate();
    out_.append("null", 4);
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
    Separate();
    out_ += json;
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Value(const JsonValue& value) {
    Separate();
    WriteValue(value, out_);
    needComma_ = true;
    return *this;
}

// ---- reader ---------------------------------------------------------------

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Parse(JsonValue& out) {
        Scratch& sc = TheScratch();
        sc.Clear();
        const bool ok = Run(sc, out);
        sc.Trim();
        return ok;
    }

private:
    // The items of open containers wait on shared per-thread stacks as plain
    // descriptions (strings as views of the text), and each is made once, in
    // its place, when its container closes at its exact size.
    enum class Kind : uint8_t { Null, False, True, Int, Double, String, Built };
    struct Pending {
        std::string_view key;  // in an object
        std::string_view str;  // Kind::String: in the text or the stash
        int64_t i = 0;
        double d = 0;
        size_t built = 0;  // Kind::Built: index in built
        Kind kind = Kind::Null;
    };
    struct Frame {
        bool isObject;
        size_t start;          // first pending item
        size_t builtStart;     // first closed child container in built
        std::string_view key;  // the member being read
    };
    struct Scratch {
        std::vector<Frame> frames;
        std::vector<Pending> pending;
        std::vector<JsonValue> built;   // closed containers waiting for theirs to close
        std::deque<std::string> stash;  // strings that had escapes; stay put
        size_t stashUsed = 0;
        void Clear() {
            frames.clear();
            pending.clear();
            built.clear();
            stashUsed = 0;
        }
        void Trim() {
            Clear();
            // Don't keep a huge text's worth of slots around for good.
            if (pending.capacity() > 4096) std::vector<Pending>().swap(pending);
            if (built.capacity() > 4096) std::vector<JsonValue>().swap(built);
            if (stash.size() > 64) stash.resize(64);
            for (auto& t : stash)
                if (t.capacity() > 65536) std::string().swap(t);
        }
        std::string& NextStash() {
            if (stashUsed == stash.size()) stash.emplace_back();
            return stash[stashUsed++];
        }
    };
    static Scratch& TheScratch() {
        thread_local Scratch scratch;
        return scratch;
    }

    // A finished item: into the innermost open container, or made the root.
    static void Emit(Scratch& sc, JsonValue& root, Pending&& item) {
        if (sc.frames.empty()) {
            root = Make(sc, item);
            return;
        }
        item.key = sc.frames.back().key;
        sc.pending.push_back(item);
    }

    static JsonValue Make(Scratch& sc, const Pending& p) {
        switch (p.kind) {
            case Kind::Null:
                return JsonValue();
            case Kind::False:
                return JsonValue(false);
            case Kind::True:
                return JsonValue(true);
            case Kind::Int:
                return JsonValue(static_cast<long long>(p.i));
            case Kind::Double:
                return JsonValue(p.d);
            case Kind::String:
                return JsonValue(p.str);
            case Kind::Built:
                return std::move(sc.built[p.built]);
        }
        return JsonValue();
    }

    // Makes each pending item in place at the end of `out` (members or values).
    template <class Out, class Put>
    static void MakeAll(Scratch& sc, size_t from, Out& out, Put&& put) {
        out.reserve(sc.pending.size() - from);
        for (size_t k = from; k < sc.pending.size(); ++k) {
            const Pending& p = sc.pending[k];
            switch (p.kind) {
                case Kind::Null:
                    put(p);
                    break;
                case Kind::False:
                    put(p, false);
                    break;
                case Kind::True:
                    put(p, true);
                    break;
                case Kind::Int:
                    put(p, static_cast<long long>(p.i));
                    break;
                case Kind::Double:
                    put(p, p.d);
                    break;
                case Kind::String:
                    put(p, p.str);
                    break;
                case Kind::Built:
                    put(p, std::move(sc.built[p.built]));
                    break;
            }
        }
    }

    void Close(Scratch& sc, JsonValue& root) {
        const Frame f = sc.frames.back();
        sc.frames.pop_back();
        JsonValue v;
        if (f.isObject) {
            JsonObject o;
            MakeAll(sc, f.start, o.members_, [&o](const Pending& p, auto&&... a) {
                o.members_.emplace_back(std::piecewise_construct, std::forward_as_tuple(p.key),
                                        std::forward_as_tuple(std::forward<decltype(a)>(a)...));
            });
            Dedupe(o.members_);
            v = JsonValue(std::move(o));
        } else {
            JsonArray a;
            MakeAll(sc, f.start, a, [&a](const Pending&, auto&&... x) {
                a.emplace_back(std::forward<decltype(x)>(x)...);
            });
            v = JsonValue(std::move(a));
        }
        sc.pending.resize(f.start);
        sc.built.resize(f.builtStart);
        if (sc.frames.empty()) {
            root = std::move(v);
            return;
        }
        Pending item;
        item.kind = Kind::Built;
        item.built = sc.built.size();
        sc.built.push_back(std::move(v));
        Emit(sc, root, std::move(item));
    }

    bool Run(Scratch& sc, JsonValue& out) {
        JsonValue root;
        SkipSpace();
        for (;;) {
            // A value, or the opening of a container whose first value comes next.
            if (p_ == end_) return false;
            const char c = *p_;
            if (c == '{' || c == '[') {
                if (sc.frames.size() >= static_cast<size_t>(Json::kMaxDepth)) return false;
                ++p_;
                SkipSpace();
                const bool isObject = c == '{';
                sc.frames.push_back({isObject, sc.pending.size(), sc.built.size(), {}});
                if (p_ < end_ && *p_ == (isObject ? '}' : ']')) {
                    ++p_;
                    Close(sc, root);
                } else {
                    if (isObject && !ParseKey(sc)) return false;
                    continue;
                }
            } else if (!ParseScalar(sc, root)) {
                return false;
            }
            // After a value: a comma, or the end of as many containers as close here.
            for (;;) {
                if (sc.frames.empty()) {
                    SkipSpace();
                    if (p_ != end_) return false;  // trailing garbage
                    out = std::move(root);
                    return true;
                }
                SkipSpace();
                if (p_ == end_) return false;
                const char d = *p_++;
                const bool isObject = sc.frames.back().isObject;
                if (d == ',') {
                    SkipSpace();
                    if (isObject && !ParseKey(sc)) return false;
                    break;
                }
                if (d != (isObject ? '}' : ']')) return false;
                Close(sc, root);
            }
        }
    }

    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // The key of the innermost object, then its colon.
    bool ParseKey(Scratch& sc) {
        if (p_ == end_ || *p_ != '"' || !ParseString(sc, sc.frames.back().key)) return false;
        SkipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        SkipSpace();
        return true;
    }

    bool Literal(const char* word, size_t n) {
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    bool ParseScalar(Scratch& sc, JsonValue& root) {
        Pending item;
        switch (*p_) {
            case '"':
                if (!ParseString(sc, item.str)) return false;
                item.kind = Kind::String;
                break;
            case 't':
                if (!Literal("true", 4)) return false;
                item.kind = Kind::True;
                break;
            case 'f':
                if (!Literal("false", 5)) return false;
                item.kind = Kind::False;
                break;
            case 'n':
                if (!Literal("null", 4)) return false;
                break;
            default:
                if (!ParseNumber(item)) return false;
        }
        Emit(sc, root, std::move(item));
        return true;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool ParseNumber(Pending& item) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_) return false;
        const char* digits = p_;
        uint64_t value = 0;  // exact while there are at most 18 digits
        if (*p_ == '0') {
            ++p_;
        } else if (IsDigit(*p_)) {
            while (p_ < end_ && IsDigit(*p_)) value = value * 10 + static_cast<uint64_t>(*p_++ - '0');
        } else {
            return false;
        }
        bool integral = true;
        if (p_ < end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ < end_ && IsDigit(*p_)) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ < end_ && IsDigit(*p_)) ++p_;
        }
        if (integral) {
            item.kind = Kind::Int;
            if (p_ - digits <= 18) {
                const auto v = static_cast<int64_t>(value);
                item.i = negative ? -v : v;
                return true;
            }
            auto res = std::from_chars(start, p_, item.i);
            if (res.ec == std::errc()) return true;
            // Too big for 64 bits: read it as a double below.
        }
        item.kind = Kind::Double;
        double d = 0;
        auto res = std::from_chars(start, p_, d);
        if (res.ec == std::errc::result_out_of_range && Underflows(start, p_)) {
            d = *start == '-' ? -0.0 : 0.0;  // too small to hold: zero, as IEEE rounding gives
        } else if (res.ec != std::errc() || res.ptr != p_) {
            return false;  // beyond the double range
        }
        item.d = d;
        return true;
    }

    // p_ at the opening quote. A string without escapes or bad UTF-8 (nearly
    // all) is seen where it lies in the text; others are decoded into the stash.
    bool ParseString(Scratch& sc, std::string_view& out) {
        const char* const quote = p_;
        const char* p = p_ + 1;
        for (;;) {
            // Most strings are short: a table beats wider tricks here.
            while (end_ - p >= 4 && !kReadStop.stop[static_cast<unsigned char>(p[0])] &&
                   !kReadStop.stop[static_cast<unsigned char>(p[1])] &&
                   !kReadStop.stop[static_cast<unsigned char>(p[2])] &&
                   !kReadStop.stop[static_cast<unsigned char>(p[3])])
                p += 4;
            while (p < end_ && !kReadStop.stop[static_cast<unsigned char>(*p)]) ++p;
            if (p == end_) return false;  // cut off inside the string
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out = std::string_view(quote + 1, static_cast<size_t>(p - quote - 1));
                p_ = p + 1;
                return true;
            }
            if (c == '\\' || c < 0x20) break;
            uint32_t cp;
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            const size_t n = DecodeUtf8(u, reinterpret_cast<const unsigned char*>(end_), cp);
            // A replacement character written as such passes; a bad sequence is replaced.
            if (cp == 0xFFFD && !(n == 3 && u[0] == 0xEF && u[1] == 0xBF && u[2] == 0xBD)) break;
            p += n;
        }
        p_ = quote;
        std::string& buf = sc.NextStash();
        if (!ParseString(buf)) return false;
        out = buf;
        return true;
    }

    // For a well-formed literal that from_chars found out of range: whether it
    // was too small rather than too big (its leading digit's power of ten < 0).
    static bool Underflows(const char* p, const char* end) {
        if (*p == '-') ++p;
        long lead = 0;  // power of ten of the digit under p, until the first nonzero one
        bool found = false;
        long intDigits = 0;
        while (p < end && IsDigit(*p)) {
            if (*p != '0' && !found) found = true;
            if (found) ++intDigits;
            ++p;
        }
        if (found) {
            lead = intDigits - 1;
        } else if (p < end && *p == '.') {
            lead = -1;
            for (++p; p < end && *p == '0'; ++p) --lead;
        }
        while (p < end && *p != 'e' && *p != 'E') ++p;
        long exp = 0;
        if (p < end) {
            ++p;
            bool neg = *p == '-';
            if (*p == '+' || *p == '-') ++p;
            for (; p < end; ++p) exp = std::min(exp * 10 + (*p - '0'), 1'000'000'000L);
            if (neg) exp = -exp;
        }
        return lead + exp < 0;
    }

    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u" at p_ (p_ is past the 'u').
    bool ReadHex4(uint32_t& u) {
        if (end_ - p_ < 4) return false;
        u = 0;
        for (int i = 0; i < 4; ++i) {
            int h = HexValue(p_[i]);
            if (h < 0) return false;
            u = (u << 4) | static_cast<uint32_t>(h);
        }
        p_ += 4;
        return true;
    }

    static void AppendUtf8(uint32_t cp, std::string& s) {
        if (cp < 0x80) {
            s.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // p_ is at the opening quote.
    bool ParseString(std::string& s) {
        ++p_;
        const char* run = p_;
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                s.assign(run, p_);
                ++p_;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80) break;
            ++p_;
        }
        s.assign(run, p_);
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;  // raw control characters are not allowed
            if (c >= 0x80) {
                // Raw UTF-8 is checked as the writer checks it: bad bytes become U+FFFD,
                // so what was read writes out and reads back the same.
                uint32_t cp;
                const auto* u = reinterpret_cast<const unsigned char*>(p_);
                const size_t n = DecodeUtf8(u, reinterpret_cast<const unsigned char*>(end_), cp);
                if (cp == 0xFFFD)
                    s.append("\xEF\xBF\xBD", 3);
                else
                    s.append(p_, n);
                p_ += n;
                continue;
            }
            if (c != '\\') {
                run = p_;
                while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
                       static_cast<unsigned char>(*p_) < 0x80)
                    ++p_;
                s.append(run, p_);
                continue;
            }
            if (++p_ == end_) return false;
            const char e = *p_++;
            switch (e) {
                case '"':
                    s.push_back('"');
                    break;
                case '\\':
                    s.push_back('\\');
                    break;
                case '/':
                    s.push_back('/');
                    break;
                case 'b':
                    s.push_back('\b');
                    break;
                case 'f':
                    s.push_back('\f');
                    break;
                case 'n':
                    s.push_back('\n');
                    break;
                case 'r':
                    s.push_back('\r');
                    break;
                case 't':
                    s.push_back('\t');
                    break;
                case 'u': {
                    uint32_t u;
                    if (!ReadHex4(u)) return false;
                    if (u >= 0xD800 && u <= 0xDBFF) {
                        uint32_t low;
                        const char* save = p_;
                        if (end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u' && (p_ += 2, ReadHex4(low)) &&
                            low >= 0xDC00 && low <= 0xDFFF) {
                            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            p_ = save;  // lone high surrogate; what follows is read on its own
                            u = 0xFFFD;
                        }
                    } else if (u >= 0xDC00 && u <= 0xDFFF) {
                        u = 0xFFFD;  // lone low surrogate
                    }
                    AppendUtf8(u, s);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;  // cut off inside the string
    }

    // A repeated key: the last value wins, in the place of the first. A
    // 64-bit filter on length and end bytes skips the search for most keys.
    static void Dedupe(std::vector<JsonObject::Member>& m) {
        const size_t n = m.size();
        if (n < 2) return;
        size_t w = 0;
        if (n <= 32) {
            uint64_t seen = 0;
            for (size_t i = 0; i < n; ++i) {
                const std::string& k = m[i].first;
                const unsigned h = k.empty() ? 0
                                             : (static_cast<unsigned>(k.size()) * 7u +
                                                static_cast<unsigned char>(k.front()) * 3u +
                                                static_cast<unsigned char>(k.back())) & 63u;
                const uint64_t bit = uint64_t{1} << h;
                size_t j = w;
                if (seen & bit) {
                    j = 0;
                    while (j < w && m[j].first != k) ++j;
                }
                seen |= bit;
                if (j < w)
                    m[j].second = std::move(m[i].second);
                else if (w++ != i)
                    m[w - 1] = std::move(m[i]);
            }
        } else {
            std::unordered_map<std::string_view, size_t> seen;
            seen.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                auto it = seen.find(m[i].first);
                if (it != seen.end()) {
                    m[it->second].second = std::move(m[i].second);
                    continue;
                }
                if (w != i) m[w] = std::move(m[i]);
                seen.emplace(m[w].first, w);  // m[w] stays put from here on
                ++w;
            }
        }
        m.resize(w);
    }

    const char* p_;
    const char* end_;
};

bool Json::TryDeserialize(std::string_view text, JsonValue& out) {
    try {
        JsonValue value;
        if (JsonReader(text).Parse(value)) {
            out = std::move(value);
            return true;
        }
    } catch (...) {
        // Out of memory on a huge text: reported as a parse failure.
    }
    out = JsonValue();
    return false;
}

JsonValue Json::Deserialize(std::string_view text) {
    JsonValue value;
    TryDeserialize(text, value);
    return value;
}

}  // namespace Vantor::Core
