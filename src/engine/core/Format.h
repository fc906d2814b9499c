#pragma once
// Texts in the .NET composite-format style the game's strings are written in:
// "{0}", "{0:F0}", "{0:F1}", "{0:F2}", "{0:D2}", "{1:F1}x", and date-time
// patterns such as "HH:mm:ss.FFF" or "yyyy-MM-dd". Independent of the C locale;
// halves round away from zero on the decimal value ("F1" of 4.25 is "4.3").
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/WallClock.h"

namespace engine {

class FormatArg {
public:
    FormatArg(bool v) : v_(std::string(v ? "True" : "False")) {}  // as .NET writes them
    FormatArg(int v) : v_(static_cast<int64_t>(v)) {}
    FormatArg(long v) : v_(static_cast<int64_t>(v)) {}
    FormatArg(long long v) : v_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned v) : v_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long v) : FormatArg(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned long long v);  // beyond int64: written as a double
    FormatArg(float v) : v_(static_cast<double>(v)), float_(true) {}
    FormatArg(double v) : v_(v) {}
    FormatArg(const char* v) : v_(std::string(v ? v : "")) {}
    FormatArg(std::string v) : v_(std::move(v)) {}
    FormatArg(std::string_view v) : v_(std::string(v)) {}
    const std::variant<int64_t, double, std::string>& value() const { return v_; }
    // A float keeps its own shortest digits: 0.1f is "0.1", not 0.10000000149011612.
    bool isFloat() const { return float_; }

private:
    std::variant<int64_t, double, std::string> v_;
    bool float_ = false;
};

// Composite format. "{{" and "}}" are literal braces; an index with no argument
// or a malformed item is written out as it stands (never throws).
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
    return Format(pattern, std::initializer_list<FormatArg>{FormatArg(args)...});
}

// One value with a standard numeric format: "" or "G" (general), "F<n>", "D<n>",
// "N<n>"; any other format gives the general form.
std::string FormatNumber(double value, std::string_view format);
std::string FormatNumber(int64_t value, std::string_view format);

// Shortest text that reads back to the same value, with '.' and the .NET
// layout: "3", "0.1", "-0", "1E+20", "1.5E-07" (exponent form from 1E+15 up and
// below 1E-04). NaN and infinities give "NaN", "Infinity", "-Infinity". The JSON
// writer shares this, so both write numbers the same way.
void AppendRoundTrip(double value, std::string& out);
void AppendRoundTrip(float value, std::string& out);
std::string RoundTrip(double value);
// The same into a caller's buffer of at least 32 chars; returns the end.
char* WriteRoundTrip(char* first, double value);

// Custom date-time pattern: yyyy MM dd HH mm ss, f.. (fraction digits, fixed),
// F.. (fraction digits, trailing zeros and a then-bare point dropped).
std::string FormatTime(DateTime t, std::string_view pattern);

}  // namespace engine
