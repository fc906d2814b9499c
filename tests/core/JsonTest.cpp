/*
 * Checks the JSON writer, the reader and the value type they share. Str and Dbl drive the
 * low-level writers directly, while other tests go through Serialize, Deserialize and
 * TryDeserialize. Text is written as plain ASCII with escapes and read back into UTF-8, and
 * malformed UTF-8 becomes U+FFFD in both directions. Unreadable JSON yields a null value, so only
 * the result of TryDeserialize tells it from a literal null. The locale test changes process-wide
 * state and restores it before its expectations run.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>

#include "core/Json.h"

namespace Vantor::Core {
namespace {

// Returns the JSON literal for the text, including its surrounding quotes.
std::string Str(std::string_view utf8) {
    std::string out;
    Json::WriteString(utf8, out);
    return out;
}

std::string Dbl(double v) {
    std::string out;
    Json::WriteDouble(v, out);
    return out;
}

// An emoji shows the surrogate arithmetic: U+1F600 minus 0x10000 is 0xF600, whose upper bits 0x3D
// give d83d and whose lower ten bits 0x200 give de00. For malformed input, a sequence that is cut
// short but correct so far becomes one U+FFFD, while bytes that can never form a character become
// one each: E4 B8 gives one, C0 AF gives two.
TEST(JsonWriteTest, StringEscapes) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text", R"("plain text")"},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},  // slash stays bare
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"\v", R"("\u000b")"},  // vertical tab has no short escape
        {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"caf\xC3\xA9", R"("caf\u00e9")"},
        {"\xE4\xB8\xAD\xE6\x96\x87", R"("\u4e2d\u6587")"},      // Chinese
        {"\xF0\x9F\x98\x80!", R"("\ud83d\ude00!")"},            // emoji: surrogate pair
        {"\xFF", R"("\ufffd")"},                                // never valid
        {"\xC0\xAF", R"("\ufffd\ufffd")"},                      // overlong '/'
        {"\xE0\x80\xAF", R"("\ufffd\ufffd\ufffd")"},            // overlong, 3 bytes
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},            // surrogate D800 in UTF-8
        {"\xE4\xB8", R"("\ufffd")"},                            // cut off at the end
        {"\xE4\xB8x", R"("\ufffdx")"},                          // cut off before ASCII
        {"\x80z", R"("\ufffdz")"},                              // stray continuation
        {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
        {"\xF4\x8F\xBF\xBF", R"("\udbff\udfff")"},              // U+10FFFF itself
    };
    for (const auto& c : cases) EXPECT_EQ(Str(c.in), c.out) << c.out;
}

TEST(JsonWriteTest, EscapesAnywhereInLongText) {
    // The writer scans eight bytes at a time and flushes in chunks: move each
    // kind of character through every position, and past a chunk boundary.
    const struct {
        // The kinds include both sides of each limit: 0x1f is the last control character, and "~"
        // (0x7e) is the last character written plainly before 0x7f, which is escaped.
        std::string raw, escaped;
    } kinds[] = {{"\"", "\\\""},      {"\\", "\\\\"},          {"\n", "\\n"},
                 {"\x01", "\\u0001"}, {"\x1f", "\\u001f"},     {"\x7f", "\\u007f"},
                 {"~", "~"},          {"\xC3\xA9", "\\u00e9"}, {"\xF0\x9F\x98\x80", "\\ud83d\\ude00"}};
    for (const auto& k : kinds) {
        // 7, 8 and 9 lie around the end of the first eight-byte step, 15 to 17 around the second.
        // The larger offsets put a long plain run before the character.
        for (size_t at : {0, 1, 5, 7, 8, 9, 15, 16, 17, 23, 239, 240, 241, 250, 255, 256, 600}) {
            std::string text(at, 'a'), want = "\"" + std::string(at, 'a');
            // The trailing b's show that plain copying resumes at the right place after the
            // escape.
            text += k.raw + std::string(20, 'b');
            want += k.escaped + std::string(20, 'b') + "\"";
            ASSERT_EQ(Str(text), want) << k.escaped << " at " << at;
        }
    }
    // Text with no plain run at all: each round writes 8 characters, 6 for the Chinese one and 2
    // for the tab, so the output grows to 2400 between the quotes.
    std::string many, manyWant = "\"";
    for (int i = 0; i < 300; ++i) {
        many += "\xE4\xB8\xAD\t";
        manyWant += "\\u4e2d\\t";
    }
    EXPECT_EQ(Str(many), manyWant + "\"");
}

// Numbers are written with the fewest digits that read back to the same double. From 1E+15 upwards
// and below 0.0001 the exponent form is used, with a sign and at least two exponent digits. NaN
// and the infinities have no JSON form and become null.
TEST(JsonWriteTest, DoubleForms) {
    const struct {
        double in;
        const char* out;
    } cases[] = {
        {3.0, "3"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "-0"},
        {0.0, "0"},
        {1e20, "1E+20"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {1e-7, "1E-07"},
        {1.5e-7, "1.5E-07"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {0.00001, "1E-05"},
        {1e100, "1E+100"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(Dbl(c.in), c.out) << c.out;

    // WriteFloat appends, so the three results can share one string. Widened to double, 0.1f would
    // need many more digits, about 0.100000001490116.
    std::string f;
    Json::WriteFloat(0.1f, f);
    f += ',';
    Json::WriteFloat(16777216.0f, f);
    f += ',';
    Json::WriteFloat(std::numeric_limits<float>::quiet_NaN(), f);
    EXPECT_EQ(f, "0.1,16777216,null");  // shortest for the float, not for its double
}

// Under a locale with a decimal comma, locale-aware formatting would turn 1.5 into 1,5, which an
// array would read as two numbers. Both writing and reading must ignore the setting.
TEST(JsonWriteTest, IgnoresTheCLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    const char* found = nullptr;
    for (const char* n : names) {
        // setlocale is both the test and the change: on success the locale is already active, on
        // failure it returns null and leaves things as they were.
        if (std::setlocale(LC_ALL, n)) {
            found = n;
            break;
        }
    }
    if (!found) GTEST_SKIP() << "no locale with a decimal comma installed";
    try {
        // The C++ locale may be missing although the C one exists; the constructor then throws,
        // and the C locale set above has to be put back before skipping.
        std::locale::global(std::locale(found));
    } catch (const std::exception&) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no C++ locale for " << found;
    }
    // Both results are computed while the foreign locale is active and compared only after it is
    // reset, so a failed expectation cannot leave it on for later tests.
    std::string out = Dbl(1.5) + " " + Dbl(1e-7);
    JsonValue back = Json::Deserialize("[2.25,1E-07]");
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(out, "1.5 1E-07");
    EXPECT_EQ(back, JsonValue(JsonArray{2.25, 1e-7}));
}

// Objects are written in the order their keys were first set. Setting zeta again changes its value
// to 7 but leaves it in first place.
TEST(JsonWriteTest, SerializeKeepsInsertionOrder) {
    JsonObject o;
    o.Set("zeta", 1);
    o.Set("alpha", JsonArray{true, nullptr, "x", 2.5});
    o.Set("mid", JsonObject{{"k\u00e9y", -3}});
    o.Set("zeta", 7);  // replaced in place
    EXPECT_EQ(Json::Serialize(o), R"({"zeta":7,"alpha":[true,null,"x",2.5],"mid":{"k\u00e9y":-3}})");
    EXPECT_EQ(Json::Serialize(JsonObject{}), "{}");
    EXPECT_EQ(Json::Serialize(JsonArray{}), "[]");
}

// The caller never writes a comma; the writer must add them between members and elements, also
// after empty containers. Raw text goes in unchanged and counts as one value, so a comma follows
// it too.
TEST(JsonWriteTest, StreamingWriterPlacesCommas) {
    std::string out;
    JsonWriter w(out);
    w.BeginObject()
        .Key("a")
        .Int(-1)
        .Key("b")
        .BeginArray()
        .Int(1)
        .String("x")
        .BeginObject()
        .EndObject()
        .BeginArray()
        .EndArray()
        .Double(0.5)
        .EndArray()
        .Key("c")
        .Null()
        .Key("d")
        .Raw("[1,2]")
        .Key("e")
        .Value(JsonObject{{"f", false}})
        .Key("g")
        .Bool(true)
        .EndObject();
    EXPECT_EQ(out, R"({"a":-1,"b":[1,"x",{},[],0.5],"c":null,"d":[1,2],"e":{"f":false},"g":true})");
    // Path step 4 is the fifth element of b, after 1, "x", the empty object and the empty array.
    EXPECT_EQ(Json::Deserialize(out).FindPath("b.4")->AsDouble(), 0.5);
}

TEST(JsonRoundTripTest, DoublesComeBackBitForBit) {
    // Pseudo-random bit patterns cover every exponent range, with no flaky seed.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        // Three shift-and-xor steps give the next pattern. A nonzero state never becomes zero
        // here, so the sequence does not get stuck.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        double d;
        std::memcpy(&d, &x, sizeof d);
        // Patterns with all exponent bits set are infinities or NaN, which are written as null.
        // They are about 1 in 2048, roughly 10 of the 20000.
        if (!std::isfinite(d)) continue;
        JsonValue back = Json::Deserialize(Json::Serialize(JsonArray{d}));
        ASSERT_TRUE(back.AsArray() && back.AsArray()->size() == 1);
        double r = (*back.AsArray())[0].AsDouble();
        // Compares bits because == would accept 0.0 for -0.0.
        ASSERT_EQ(std::memcmp(&r, &d, sizeof d), 0) << Dbl(d);
        ++checked;
    }
    // Guards against a loop that skips nearly everything and so passes without testing.
    EXPECT_GT(checked, 19000);
}

// The texts are already in the writer's own form, without spaces between tokens, with lower-case
// hex and a two-digit exponent, so reading and writing must reproduce them exactly. They include
// both ends of the int64 range.
TEST(JsonRoundTripTest, TextComesBackUnchanged) {
    const std::string texts[] = {
        R"({"name":"\u4e2d\u6587 \ud83d\ude00","n":[0,-1,9223372036854775807,-9223372036854775808],"d":1.5E-07})",
        R"([{"a":{"b":[[],{}]}},"\"\\\b\f\n\r\t\u000b",true,false,null])",
    };
    for (const auto& t : texts) EXPECT_EQ(Json::Serialize(Json::Deserialize(t)), t);
}

// A number is an Int only if it has no fraction or exponent and fits in int64, so 42.0 and 1e2 are
// Doubles despite their whole values. A value too small for a double becomes 0, unlike one too
// large, which is an error.
TEST(JsonReadTest, IntegersAndDoublesStayApart) {
    const struct {
        const char* text;
        JsonValue::Type type;
        double value;
    } cases[] = {
        {"42", JsonValue::Type::Int, 42},
        {"-7", JsonValue::Type::Int, -7},
        {"0", JsonValue::Type::Int, 0},
        {"42.0", JsonValue::Type::Double, 42},
        {"1e2", JsonValue::Type::Double, 100},
        {"-2.5E-3", JsonValue::Type::Double, -0.0025},
        {"9223372036854775808", JsonValue::Type::Double, 9223372036854775808.0},  // past int64
        {"1e-400", JsonValue::Type::Double, 0},                                   // underflow is zero
        {"0.000001e-330", JsonValue::Type::Double, 0},
    };
    for (const auto& c : cases) {
        JsonValue v = Json::Deserialize(c.text);
        EXPECT_EQ(v.type(), c.type) << c.text;
        EXPECT_EQ(v.AsDouble(), c.value) << c.text;
    }
    // Checked through AsInt because a double cannot hold the last digit: 9223372036854775807 would
    // round up to 9223372036854775808.
    EXPECT_EQ(Json::Deserialize("9223372036854775807").AsInt(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Json::Deserialize("-9223372036854775808").AsInt(), std::numeric_limits<int64_t>::min());
}

// Half of a surrogate pair becomes U+FFFD (EF BF BD in UTF-8), and an escape following it is still
// decoded by itself, giving the A. That A is a separate literal because a C++ hex escape would
// otherwise take it in as another digit.
TEST(JsonReadTest, StringEscapesDecodeToUtf8) {
    const struct {
        const char* text;
        std::string value;
    } cases[] = {
        {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
        {R"("caf\u00E9 \u4e2d")", "caf\xC3\xA9 \xE4\xB8\xAD"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\ud83dx")", "\xEF\xBF\xBDx"},  // lone high surrogate
        {R"("\ud83d\u0041")",
         "\xEF\xBF\xBD"
         "A"},                                               // high followed by a non-low
        {R"("\ude00")", "\xEF\xBF\xBD"},                     // lone low surrogate
        {"\"\xE4\xB8\xAD\"", "\xE4\xB8\xAD"},                // raw UTF-8 passes through
        {"\"a\xFF\xE4\xB8\"", "a\xEF\xBF\xBD\xEF\xBF\xBD"},  // bad raw bytes: U+FFFD, as the writer does
    };
    for (const auto& c : cases) {
        JsonValue v = Json::Deserialize(c.text);
        ASSERT_TRUE(v.IsString()) << c.text;
        EXPECT_EQ(v.AsString(), c.value) << c.text;
    }
}

// Covers cut-off text, stray commas, malformed numbers, misspelt literals, bad escapes and text
// after the value. The last two numbers both equal 1e309, above the largest double of about
// 1.8e308, although neither their digits nor their exponents alone decide that: 1000000e303 has an
// exponent that would fit.
TEST(JsonReadTest, BadTextGivesNull) {
    const char* cases[] = {
        "",      " ",    "{",     "[1,",    "[1,]",  "[1 2]",       R"({"a":})", "{\"a\" 1}", R"({"a":1,})",
        "{1:2}", "01",   "1.",    ".5",     "-",     "+1",          "1e",        "1e+",       "tru",
        "nul",   "True", "NaN",   "'a'",    "\"abc", "\"a\x01\"",   R"("\x")",   R"("\u12")", R"("\u12G4")",
        "[1] x", "{}{}", "1e400", "-1e400", "\"\\",  "1000000e303", "0.1e310"};
    for (const char* c : cases) {
        // Starts as 1 so that the null seen afterwards proves that a failed read overwrites the
        // old value.
        JsonValue v = 1;
        EXPECT_FALSE(Json::TryDeserialize(c, v)) << c;
        EXPECT_TRUE(v.IsNull()) << c;
        EXPECT_TRUE(Json::Deserialize(c).IsNull()) << c;
    }
    JsonValue v;
    EXPECT_FALSE(
        Json::TryDeserialize(std::string_view("1\0", 2), v));  // a NUL after the value is garbage too
}

// Here null is the value that was read, so the call reports success. Whitespace around and inside
// values is allowed.
TEST(JsonReadTest, LiteralNullIsNotAFailure) {
    JsonValue v = 1;
    EXPECT_TRUE(Json::TryDeserialize(" \r\n\tnull \n", v));
    EXPECT_TRUE(v.IsNull());
    EXPECT_TRUE(Json::TryDeserialize(" { } ", v));
    EXPECT_TRUE(v.IsObject());
}

TEST(JsonReadTest, NestingLimit) {
    // Wraps the number 1 in the given count of arrays or objects; depth 2 gives [[1]] or the same
    // with two objects under the key k.
    auto nested = [](int depth, bool objects) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += objects ? "{\"k\":" : "[";
        s += "1";
        for (int i = 0; i < depth; ++i) s += objects ? "}" : "]";
        return s;
    };
    // kMaxDepth levels are accepted and one more is refused, with the same limit for arrays and
    // objects.
    EXPECT_TRUE(Json::Deserialize(nested(Json::kMaxDepth, false)).IsArray());
    EXPECT_TRUE(Json::Deserialize(nested(Json::kMaxDepth, true)).IsObject());
    EXPECT_TRUE(Json::Deserialize(nested(Json::kMaxDepth + 1, false)).IsNull());
    EXPECT_TRUE(Json::Deserialize(nested(Json::kMaxDepth + 1, true)).IsNull());
    // An empty container at the limit counts as a level too.
    EXPECT_TRUE(
        Json::Deserialize(std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']')).IsArray());
    EXPECT_TRUE(
        Json::Deserialize(std::string(Json::kMaxDepth + 1, '[') + std::string(Json::kMaxDepth + 1, ']'))
            .IsNull());
    // Far deeper than any stack would take, and cut off.
    EXPECT_TRUE(Json::Deserialize(std::string(1'000'000, '[')).IsNull());
}

// A repeated key takes the last value but keeps the place of its first appearance, so b holds 3
// and still comes before a.
TEST(JsonReadTest, ObjectsKeepOrderAndLastRepeatWins) {
    JsonValue v = Json::Deserialize(R"({"b":1,"a":2,"b":3})");
    EXPECT_EQ(Json::Serialize(v), R"({"b":3,"a":2})");

    // Large objects take the hashed path.
    std::string text = "{";
    // Leaves a trailing comma, which the next statement needs for adding the two repeated keys and
    // closing the object.
    for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += R"("k5":"five","k39":null})";
    JsonValue big = Json::Deserialize(text);
    ASSERT_TRUE(big.IsObject());
    // 42 members were written, but two of them repeat a key, so 40 remain.
    EXPECT_EQ(big.AsObject()->size(), 40u);
    EXPECT_EQ(big.AsObject()->begin()[5].first, "k5");
    EXPECT_EQ(big.Find("k5")->AsString(), "five");
    // A key stored with null is found and differs from a missing key, for which the lookup itself
    // returns a null pointer.
    EXPECT_TRUE(big.Find("k39")->IsNull());
    EXPECT_EQ(big.AsObject()->begin()[39].first, "k39");
}

// Path steps are separated by dots, and a number selects an array element counted from 0. The
// empty path gives the value itself.
TEST(JsonValueTest, TypedReadsAndPaths) {
    JsonValue v =
        Json::Deserialize(R"({"wallet":{"coins":120,"ratio":2.9},"items":[{"name":"a"},{"name":"b"}]})");
    EXPECT_EQ(v.FindPath("wallet.coins")->AsInt(), 120);
    EXPECT_EQ(v.FindPath("wallet.ratio")->AsInt(), 2);  // truncated
    EXPECT_EQ(v.FindPath("wallet.coins")->AsDouble(), 120.0);
    EXPECT_EQ(v.FindPath("items.1.name")->AsString(), "b");
    EXPECT_EQ(v.FindPath(""), &v);
    // In turn: an absent key, an index past the end, a step that is no number, a negative index, a
    // step into a number, and an empty last step. All must give a null pointer.
    for (const char* missing :
         {"wallet.gems", "items.2.name", "items.x", "items.-1", "wallet.coins.x", "items."})
        EXPECT_EQ(v.FindPath(missing), nullptr) << missing;

    // Reads of the wrong type give the caller's fallback and do not convert: the string "7" is not
    // read as a number.
    EXPECT_EQ(JsonValue("7").AsInt(5), 5);
    EXPECT_EQ(JsonValue().AsDouble(1.5), 1.5);
    EXPECT_TRUE(JsonValue(1).AsBool(true));
    EXPECT_EQ(JsonValue(1).AsString(), "");
    // A double beyond the int64 range is held at its limit, while NaN has no nearest integer and
    // gives the fallback.
    EXPECT_EQ(JsonValue(1e300).AsInt(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(JsonValue(std::nan("")).AsInt(-1), -1);
    EXPECT_EQ(JsonValue(1).AsArray(), nullptr);

    // Unsigned values stay Int as long as they fit in int64; the largest uint64 does not and
    // becomes a Double.
    EXPECT_TRUE(JsonValue(size_t{5}).IsInt());
    EXPECT_TRUE(JsonValue(std::numeric_limits<uint64_t>::max()).IsDouble());
    EXPECT_TRUE(JsonValue(static_cast<const char*>(nullptr)).IsNull());
}

// Numbers compare by value across Int and Double, and other types never equal each other here.
// Member order does not matter for objects, but element order does for arrays.
TEST(JsonValueTest, Equality) {
    EXPECT_EQ(JsonValue(3), JsonValue(3.0));
    EXPECT_NE(JsonValue(3), JsonValue(3.5));
    EXPECT_NE(JsonValue(3), JsonValue("3"));
    EXPECT_NE(JsonValue(), JsonValue(false));
    EXPECT_EQ(JsonValue(JsonObject{{"a", 1}, {"b", 2}}), JsonValue(JsonObject{{"b", 2}, {"a", 1}}));
    EXPECT_NE(JsonValue(JsonObject{{"a", 1}}), JsonValue(JsonObject{{"a", 1}, {"b", 2}}));
    EXPECT_NE(JsonValue(JsonArray{1, 2}), JsonValue(JsonArray{2, 1}));

    JsonValue a = JsonObject{{"list", JsonArray{1}}};
    JsonValue b = a;  // deep copy
    // AsObject, Find and AsArray give pointers into b itself, so this edits b in place. If the
    // copy shared its list, a would change too and the two would still be equal.
    b.AsObject()->Find("list")->AsArray()->push_back(2);
    EXPECT_NE(a, b);
    // Remove reports whether the key was there, hence true the first time and false the second.
    EXPECT_TRUE(b.AsObject()->Remove("list"));
    EXPECT_FALSE(b.AsObject()->Remove("list"));
}

}  // namespace
}  // namespace Vantor::Core

// Moving out of a container must leave a value that can still be used, and it reads as null. Move
// construction and move assignment are both tried, since each has to reset its source.
TEST(JsonValueMove, AMovedFromContainerReadsAsNull) {
    using Vantor::Core::JsonArray;
    using Vantor::Core::JsonValue;
    JsonValue a(JsonArray{JsonValue(1), JsonValue(2)});
    JsonValue b(std::move(a));
    EXPECT_TRUE(a.IsNull());  // NOLINT(bugprone-use-after-move): the point of the test
    EXPECT_EQ(Vantor::Core::Json::Serialize(a), "null");
    EXPECT_EQ(Vantor::Core::Json::Serialize(b), "[1,2]");
    JsonValue c;
    c = std::move(b);
    EXPECT_TRUE(b.IsNull());  // NOLINT(bugprone-use-after-move)
    // The contents arrive intact after two moves.
    EXPECT_EQ(c, JsonValue(JsonArray{JsonValue(1), JsonValue(2)}));
}
