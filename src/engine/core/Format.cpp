/*
 * Turns numbers, times and argument lists into text without using the locale. Finite
 * floating-point values first become their shortest round-trip digits with a decimal exponent, and
 * both the general layout and the fixed-point rounding work on those digits, not on the binary
 * value. Format walks its pattern, parses each item, writes the argument to a scratch string and
 * pads that. Malformed items are not errors: they stay in the text as written. FormatTime reads a
 * pattern language of its own, in runs of one repeated letter.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Shortest round-trip digits of a finite value: d[0..n) with d[0] at 10^exp.
struct Digits {
    // A double needs at most 17 digits. No terminator is stored; n is the length.
    char d[32];
    int n = 0;
    int exp = 0;
    bool neg = false;
};

// The type matters: 0.1f gives the single digit 1 as a float, but 0.10000000149011612 once widened
// to double. The value must be finite, since "inf" and "nan" have no digits to read.
template <class T>
Digits ShortestDigits(T value) {
    // to_chars in scientific form gives the shortest round-trip digits without
    // any locale; only the layout is ours.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    Digits g;
    if (*p == '-') {
        g.neg = true;
        ++p;
    }
    // Example: -1250 arrives as "-1.25e+03" and leaves as neg, digits "125", exp 3.
    g.d[g.n++] = *p++;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p != 'e') g.d[g.n++] = *p++;
    }
    ++p;  // 'e'
    bool expNeg = *p == '-';
    // to_chars writes a sign for positive exponents too, so one character is always skipped.
    ++p;  // sign
    int e = 0;
    while (p < end) e = e * 10 + (*p++ - '0');
    g.exp = expNeg ? -e : e;
    return g;
}

// The general layout; the thresholds are those of the game's number texts.
char* WriteGeneral(char* o, const Digits& g) {
    if (g.neg) *o++ = '-';
    const int e = g.exp;
    // Exponent form starts at 1E+15 and below 0.0001: 0.0001 stays plain, 0.00001 becomes "1E-05".
    if (e >= 15 || e < -4) {
        *o++ = g.d[0];
        if (g.n > 1) {
            *o++ = '.';
            std::memcpy(o, g.d + 1, g.n - 1);
            o += g.n - 1;
        }
        *o++ = 'E';
        *o++ = e < 0 ? '-' : '+';
        int a = e < 0 ? -e : e;
        // The exponent has at least two digits.
        if (a < 10) *o++ = '0';
        o = std::to_chars(o, o + 4, a).ptr;
    } else if (e < 0) {
        *o++ = '0';
        *o++ = '.';
        // 0.00125 has e = -3, so two zeros go between the point and "125".
        for (int i = 0; i < -e - 1; ++i) *o++ = '0';
        std::memcpy(o, g.d, g.n);
        o += g.n;
    } else if (e + 1 >= g.n) {
        // Whole number: 1200 has digits "12" and e = 3, so two zeros are added and no point is
        // written.
        std::memcpy(o, g.d, g.n);
        o += g.n;
        for (int i = g.n; i < e + 1; ++i) *o++ = '0';
    } else {
        // The point falls inside the digits: 12.5 has e = 1, so two digits go before it and the
        // rest after.
        std::memcpy(o, g.d, e + 1);
        o += e + 1;
        *o++ = '.';
        std::memcpy(o, g.d + e + 1, g.n - e - 1);
        o += g.n - e - 1;
    }
    return o;
}

// Returns true when it wrote the text, so the caller stops there; ShortestDigits may only be
// reached after a false.
bool AppendNonFinite(double v, std::string& out) {
    if (std::isnan(v)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

void AppendGrouped(std::string_view intDigits, bool group, std::string& out) {
    if (!group) {
        out += intDigits;
        return;
    }
    size_t n = intDigits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes wherever a multiple of three digits is left: in 1234567 with 6 and with 3
        // left, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += intDigits[i];
    }
}

// Fixed-point text with `frac` fraction digits. Rounds the decimal value the
// shortest text denotes, halves away from zero, so 4.25 -> "4.3" and 0.15 ->
// "0.2" although 0.15 is stored a hair below. A negative value that rounds to
// zero keeps its sign ("-0"), as the .NET runtime does.
void AppendFixed(const Digits& g, int frac, bool group, std::string& out) {
    std::string r(g.d, g.n);
    int scale = g.exp + 1;  // digits before the point
    // How many leading digits survive the rounding. 4.25 with one fraction digit has scale 1, so
    // keep is 2 and the 5 at index 2 rounds "42" up to "43".
    long keep = static_cast<long>(scale) + frac;
    // The first digit lies more than one place beyond the last one written, so it cannot round up:
    // 0.004 to one place has keep -1 and becomes zero.
    if (keep < 0) {
        r.clear();
    } else if (keep < g.n) {
        // With keep 0 the first digit itself decides: 0.06 to one place drops the 6 and carries
        // into an empty string, giving "0.1". When keep reaches n or more, nothing is dropped and
        // the loops below fill in zeros.
        bool up = r[keep] >= '5';
        r.resize(keep);
        if (up) {
            long i = keep - 1;
            while (i >= 0 && r[i] == '9') r[i--] = '0';
            if (i >= 0) {
                ++r[i];
            } else {
                // The carry ran off the front, so the number gains a digit and the point moves:
                // 9.96 to one place goes "99", "00", "100" with scale 2, written "10.0".
                r.insert(r.begin(), '1');
                ++scale;
            }
        }
    }
    if (g.neg) out += '-';
    if (scale <= 0) {
        out += '0';
    } else {
        std::string intDigits;
        intDigits.reserve(scale);
        for (int i = 0; i < scale; ++i) intDigits += i < static_cast<int>(r.size()) ? r[i] : '0';
        AppendGrouped(intDigits, group, out);
    }
    if (frac > 0) {
        out += '.';
        for (int j = 0; j < frac; ++j) {
            // A negative index is a zero between the point and the first digit: 0.05 with two
            // places has scale -1, so it reads indexes -1 and 0 and writes "05".
            long idx = static_cast<long>(scale) + j;
            out += idx >= 0 && idx < static_cast<long>(r.size()) ? r[idx] : '0';
        }
    }
}

void AppendInt(int64_t v, std::string& out) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A standard numeric format: one letter and an optional precision.
struct NumberFormat {
    char kind = 'G';  // G (general), F, D, N
    // -1 means none was given: F and N then write two places, and D adds no zeros.
    int precision = -1;
    bool ok = true;
};

NumberFormat ParseNumberFormat(std::string_view s) {
    NumberFormat fmt;
    // No format text means general.
    if (s.empty()) return fmt;
    char k = s[0];
    if (k >= 'a' && k <= 'z') k = static_cast<char>(k - 'a' + 'A');
    // R gives the same text as G, which already round-trips.
    if (k == 'R') k = 'G';
    if (k != 'G' && k != 'F' && k != 'D' && k != 'N') {
        fmt.ok = false;
        return fmt;
    }
    fmt.kind = k;
    std::string_view digits = s.substr(1);
    if (!digits.empty()) {
        int p = 0;
        // The number must reach the end of the text, so "F2x" is malformed. G takes no precision
        // here, so "G5" is malformed too.
        auto res = std::from_chars(digits.data(), digits.data() + digits.size(), p);
        // Precision beyond 99 is not something the game writes; treat as malformed.
        if (res.ec != std::errc() || res.ptr != digits.data() + digits.size() || p > 99 || k == 'G') {
            fmt.ok = false;
            return fmt;
        }
        fmt.precision = p;
    }
    return fmt;
}

bool AppendNumber(int64_t v, const NumberFormat& fmt, std::string& out) {
    // Fails before anything is appended, so callers can still write a fallback to the same string.
    if (!fmt.ok) return false;
    char buf[24];
    char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    const bool neg = v < 0;
    // The sign is cut from the text rather than by negating v, which would overflow for the
    // smallest int64.
    std::string_view digits(buf + (neg ? 1 : 0), end - buf - (neg ? 1 : 0));
    switch (fmt.kind) {
        case 'G':
            out.append(buf, end);
            return true;
        case 'D':
            if (neg) out += '-';
            // Precision counts digits without the sign: -42 as D5 is "-00042".
            for (int i = static_cast<int>(digits.size()); i < fmt.precision; ++i) out += '0';
            out += digits;
            return true;
        case 'F':
        case 'N': {
            if (neg) out += '-';
            // An integer's fraction is all zeros, so nothing is rounded: 1234 as N is "1,234.00".
            AppendGrouped(digits, fmt.kind == 'N', out);
            int frac = fmt.precision < 0 ? 2 : fmt.precision;
            if (frac > 0) {
                out += '.';
                out.append(frac, '0');
            }
            return true;
        }
    }
    return false;
}

bool AppendNumber(double v, const NumberFormat& fmt, std::string& out, bool isFloat = false) {
    if (!fmt.ok) return false;
    // Comes before the switch because neither the digit conversion nor the cast to an integer can
    // take NaN or infinity.
    if (AppendNonFinite(v, out)) return true;
    switch (fmt.kind) {
        case 'G':
            if (isFloat)
                AppendRoundTrip(static_cast<float>(v), out);
            else
                AppendRoundTrip(v, out);
            return true;
        case 'F':
        case 'N': {
            // A float is narrowed back first, so rounding sees its own short digits and not the
            // longer ones of the widened double.
            Digits g = isFloat ? ShortestDigits(static_cast<float>(v)) : ShortestDigits(v);
            AppendFixed(g, fmt.precision < 0 ? 2 : fmt.precision, fmt.kind == 'N', out);
            return true;
        }
        case 'D': {
            // D is for integers; a double is written as its truncated value.
            double t = std::trunc(v);
            // The limits are 2^63 and -2^63. Casting a double outside the int64 range is
            // undefined, so such values are pinned to the nearest end.
            int64_t i = t >= 9.2233720368547758e18    ? std::numeric_limits<int64_t>::max()
                        : t <= -9.2233720368547758e18 ? std::numeric_limits<int64_t>::min()
                                                      : static_cast<int64_t>(t);
            return AppendNumber(i, fmt, out);
        }
    }
    return false;
}

}  // namespace

// Values above the int64 maximum are held as doubles, so they lose low digits and print in general
// form with an exponent.
FormatArg::FormatArg(unsigned long long v) : v_(static_cast<int64_t>(0)) {
    if (v <= static_cast<unsigned long long>(std::numeric_limits<int64_t>::max()))
        v_ = static_cast<int64_t>(v);
    else
        v_ = static_cast<double>(v);
}

void AppendRoundTrip(double value, std::string& out) {
    if (AppendNonFinite(value, out)) return;
    char buf[48];
    // The longest text is 24 characters: sign, 17 digits, point, "E", exponent sign and three
    // exponent digits.
    out.append(buf, WriteGeneral(buf, ShortestDigits(value)));
}

// Kept apart from the double overload so that 0.1f prints as "0.1".
void AppendRoundTrip(float value, std::string& out) {
    if (AppendNonFinite(value, out)) return;
    char buf[48];
    out.append(buf, WriteGeneral(buf, ShortestDigits(value)));
}

// Writes no terminator and returns the end of the text. The caller must provide room for 24
// characters.
char* WriteRoundTrip(char* first, double value) {
    if (std::isnan(value)) return static_cast<char*>(std::memcpy(first, "NaN", 3)) + 3;
    if (std::isinf(value)) {
        const char* text = value < 0 ? "-Infinity" : "Infinity";
        size_t n = std::strlen(text);
        return static_cast<char*>(std::memcpy(first, text, n)) + n;
    }
    return WriteGeneral(first, ShortestDigits(value));
}

std::string RoundTrip(double value) {
    std::string s;
    AppendRoundTrip(value, s);
    return s;
}

namespace {

size_t CodePoints(std::string_view s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter
    // has width 1.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Parses "{index[,align][:fmt]}" at pattern[i] (which is '{'); returns the
// position after '}' or npos when the item is malformed.
size_t ParseItem(std::string_view pat, size_t i, size_t& index, long& align, std::string_view& fmt) {
    size_t p = i + 1;
    auto digitsAt = [&](size_t q) { return q < pat.size() && pat[q] >= '0' && pat[q] <= '9'; };
    auto skipSpaces = [&] {
        while (p < pat.size() && pat[p] == ' ') ++p;
    };
    // The index must follow the brace directly: "{ 0}" is malformed, though spaces after the index
    // are allowed.
    if (!digitsAt(p)) return std::string_view::npos;
    index = 0;
    while (digitsAt(p)) {
        index = index * 10 + (pat[p++] - '0');
        // The cap stops a long run of digits from overflowing; the one on align also bounds the
        // padding that Format adds.
        if (index > 1'000'000) return std::string_view::npos;
    }
    skipSpaces();
    align = 0;
    if (p < pat.size() && pat[p] == ',') {
        ++p;
        skipSpaces();
        // A minus sign means align left, which is returned as a negative align.
        bool left = p < pat.size() && pat[p] == '-';
        if (left) ++p;
        if (!digitsAt(p)) return std::string_view::npos;
        while (digitsAt(p)) {
            align = align * 10 + (pat[p++] - '0');
            if (align > 1'000'000) return std::string_view::npos;
        }
        if (left) align = -align;
        skipSpaces();
    }
    fmt = {};
    if (p < pat.size() && pat[p] == ':') {
        size_t close = pat.find('}', p + 1);
        if (close == std::string_view::npos) return close;
        size_t open = pat.find('{', p + 1);
        // A brace inside the format makes the item malformed. When there is no further "{", open
        // is npos, which is larger than close, and the item passes.
        if (open < close) return std::string_view::npos;
        // This is a view into the pattern, valid only as long as the pattern's text.
        fmt = pat.substr(p + 1, close - p - 1);
        p = close;
    }
    if (p >= pat.size() || pat[p] != '}') return std::string_view::npos;
    return p + 1;
}

bool AppendArg(const FormatArg& arg, std::string_view formatText, std::string& out) {
    const auto& v = arg.value();
    if (const auto* s = std::get_if<std::string>(&v)) {
        out += *s;  // strings ignore the format
        return true;
    }
    NumberFormat fmt = ParseNumberFormat(formatText);
    if (const auto* i = std::get_if<int64_t>(&v)) return AppendNumber(*i, fmt, out);
    // isFloat tells whether the stored double began as a float and should print with a float's
    // digits.
    return AppendNumber(std::get<double>(v), fmt, out, arg.isFloat());
}

}  // namespace

std::string Format(std::string_view pat, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(pat.size() + 16);
    size_t i = 0;
    while (i < pat.size()) {
        char c = pat[i];
        if (c == '}') {
            out += '}';
            // "}}" gives one brace, and a lone "}" is also written as it is.
            i += (i + 1 < pat.size() && pat[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            // Plain text is copied in one piece up to the next brace of either kind.
            size_t next = pat.find_first_of("{}", i);
            if (next == std::string_view::npos) next = pat.size();
            out.append(pat.substr(i, next - i));
            i = next;
            continue;
        }
        if (i + 1 < pat.size() && pat[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        size_t index = 0;
        long align = 0;
        std::string_view fmt;
        size_t after = ParseItem(pat, i, index, align, fmt);
        if (after == std::string_view::npos) {
            out += '{';  // malformed: the rest is written as it stands
            // Only the brace is passed over, so later items still work: "{x} {0}" with 7 gives
            // "{x} 7".
            ++i;
            continue;
        }
        std::string text;
        // The argument goes to a scratch string because its width must be known before padding. An
        // index past the arguments or a bad number format leaves the whole item in the text.
        if (index >= args.size() || !AppendArg(args.begin()[index], fmt, text)) {
            out.append(pat.substr(i, after - i));
            i = after;
            continue;
        }
        size_t width = static_cast<size_t>(align < 0 ? -align : align);
        size_t len = CodePoints(text);
        // Positive align pads on the left: 42 in "{0,5}" gets three spaces before it, and in
        // "{0,-5}" three after. Longer text is never cut.
        if (align > 0 && len < width) out.append(width - len, ' ');
        out += text;
        if (align < 0 && len < width) out.append(width - len, ' ');
        i = after;
    }
    return out;
}

std::string FormatNumber(double value, std::string_view fmt) {
    std::string out;
    // A malformed format falls back to the general text instead of giving an empty string.
    if (!AppendNumber(value, ParseNumberFormat(fmt), out)) AppendRoundTrip(value, out);
    return out;
}

std::string FormatNumber(int64_t value, std::string_view fmt) {
    std::string out;
    if (!AppendNumber(value, ParseNumberFormat(fmt), out)) AppendInt(value, out);
    return out;
}

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

void AppendPadded(int64_t v, int width, std::string& out) {
    char buf[24];
    char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    // The width is a minimum; longer numbers are written in full.
    for (long i = end - buf; i < width; ++i) out += '0';
    out.append(buf, end);
}

}  // namespace

std::string FormatTime(DateTime t, std::string_view pat) {
    // Outside 0001-01-01 .. 9999-12-31 there is no calendar date to write.
    t.ticks = std::clamp<int64_t>(t.ticks, 0, DateTime::kMaxTicks);
    const CivilTime c = t.Civil();
    std::string out;
    size_t i = 0;
    while (i < pat.size()) {
        const char ch = pat[i];
        // The run length picks the form, as in "d", "dd", "ddd" and "dddd".
        size_t run = 1;
        while (i + run < pat.size() && pat[i + run] == ch) ++run;
        const int n = static_cast<int>(run);
        switch (ch) {
            case 'y':
                // One or two letters give the year within its century: 2005 is "5" for "y" and
                // "05" for "yy".
                if (n <= 2)
                    AppendPadded(c.year % 100, n, out);
                else
                    AppendPadded(c.year, n, out);
                break;
            case 'M':
                if (n <= 2)
                    AppendPadded(c.month, n, out);
                else if (n == 3)
                    out.append(kMonths[c.month - 1], 3);
                else
                    out += kMonths[c.month - 1];
                break;
            case 'd':
                if (n <= 2) {
                    AppendPadded(c.day, n, out);
                } else {
                    // 0001-01-01 was a Monday.
                    int64_t days = t.ticks / DateTime::kTicksPerDay;
                    // Day 0 therefore maps to index 1, Monday, in a table that starts at Sunday.
                    const char* name = kDays[(days + 1) % 7];
                    out.append(name, n == 3 ? 3 : std::strlen(name));
                }
                break;
            case 'H':
                AppendPadded(c.hour, n >= 2 ? 2 : 1, out);
                break;
            case 'h':
                // Hours 0 and 12 both show as 12 on the twelve-hour clock.
                AppendPadded(c.hour % 12 == 0 ? 12 : c.hour % 12, n >= 2 ? 2 : 1, out);
                break;
            case 'm':
                AppendPadded(c.minute, n >= 2 ? 2 : 1, out);
                break;
            case 's':
                AppendPadded(c.second, n >= 2 ? 2 : 1, out);
                break;
            case 't':
                out.append(c.hour < 12 ? "AM" : "PM", n >= 2 ? 2 : 1);
                break;
            case 'f':
            case 'F': {
                if (n > 7) {
                    out.append(pat.substr(i, run));  // malformed: as it stands
                    break;
                }
                char digits[8];
                int64_t sub = c.subsecondTicks;
                // Filled from the right so leading zeros are kept: 1230000 ticks under "fff" gives
                // "123". Extra digits are cut, not rounded.
                for (int k = 6; k >= 0; --k) {
                    digits[k] = static_cast<char>('0' + sub % 10);
                    sub /= 10;
                }
                int len = n;
                // F drops trailing zeros: 1200000 ticks under "FFF" gives "12".
                if (ch == 'F') {
                    while (len > 0 && digits[len - 1] == '0') --len;
                    // Nothing left: the point before the digits goes too.
                    if (len == 0 && !out.empty() && out.back() == '.') out.pop_back();
                }
                out.append(digits, len);
                break;
            }
            case '\'':
            case '"': {
                // Quoted text is copied without its quotes; if the closing quote is missing, it
                // runs to the end of the pattern.
                size_t close = pat.find(ch, i + 1);
                if (close == std::string_view::npos) close = pat.size();
                out.append(pat.substr(i + 1, close - i - 1));
                i = close == pat.size() ? close : close + 1;
                // i is already past the quoted part, so the shared step by run must be skipped.
                continue;
            }
            case '\\':
                // The next character is taken literally; a backslash at the very end writes
                // nothing.
                if (i + 1 < pat.size()) out += pat[i + 1];
                i += 2;
                continue;
            case '%':
                ++i;  // marks a one-letter pattern standing alone
                continue;
            default:
                // Other characters, such as ":" and "/", are copied unchanged.
                out.append(pat.substr(i, run));
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace engine
