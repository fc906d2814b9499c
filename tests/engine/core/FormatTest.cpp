/*
 * Checks the text formatting functions against tables of expected strings. A row calls Format,
 * FormatNumber or FormatTime while its table is built, and ExpectAll then compares the results in
 * order. The tables cover numbers, composite items with alignment, malformed items and time
 * patterns, and one test repeats a few numbers under a locale with a decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#include "engine/core/Format.h"

namespace engine {
namespace {

// Holds the finished text, so the formatting has already run by the time the rows are compared.
struct Case {
    std::string got;
    const char* want;
};

void ExpectAll(std::initializer_list<Case> cases) {
    // Counted from zero and printed on failure, since the rows share one EXPECT line and could not
    // be told apart otherwise.
    int row = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want) << "row " << row;
        ++row;
    }
}

// With no format a number takes the shortest digits that read back as the same value. Very large
// and very small values switch to an exponent of at least two digits: 1.5e-7 becomes 1.5E-07,
// while 0.0001 is still written out. An unsigned value above the signed 64-bit range is written as
// a double. NaN and the infinities are words, and a digit count does not alter infinity.
TEST(FormatTest, GeneralForms) {
    ExpectAll({
        {Format("{0}", 5), "5"},
        {Format("{0}", -5), "-5"},
        {Format("{0}", 9223372036854775807LL), "9223372036854775807"},
        {Format("{0:D3}", size_t{7}), "007"},
        {Format("{0}", 18446744073709551615ull), "1.8446744073709552E+19"},
        {Format("{0}", "text"), "text"},
        {Format("{0}/{1}", true, false), "True/False"},
        {Format("{0:F2}", "text"), "text"},  // strings ignore the format
        {Format("{0}", 2.5), "2.5"},
        {Format("{0}", 3.0), "3"},
        {Format("{0}", 0.1f), "0.1"},  // the float's own shortest form
        {Format("{0}", -0.0), "-0"},
        {Format("{0}", 1e20), "1E+20"},
        {Format("{0}", 1.5e-7), "1.5E-07"},
        {Format("{0}", 0.0001), "0.0001"},
        {Format("{0}", std::nan("")), "NaN"},
        {Format("{0}", -std::numeric_limits<double>::infinity()), "-Infinity"},
        {Format("{0:F1}", std::numeric_limits<double>::infinity()), "Infinity"},
    });
}

// Rounding works on the shortest decimal text and not on the binary value. 1.005 is stored
// slightly below that, yet its text ends in a 5 and gives 1.01. A carry may add a digit in front,
// as when 9.95 becomes 10.0. F without a count means two decimals, and a small f works like F.
TEST(FormatTest, FixedRoundsHalvesAwayFromZero) {
    ExpectAll({
        {Format("{0:F1}", 4.25), "4.3"},
        {Format("{0:F1}", 0.15), "0.2"},  // stored a hair below 0.15; the text says 0.15
        {Format("{0:F1}", -4.25), "-4.3"},
        {Format("{0:F0}", 2.5), "3"},
        {Format("{0:F0}", 0.5), "1"},
        {Format("{0:F0}", 0.4), "0"},
        {Format("{0:F0}", -0.4), "-0"},  // the sign stays, as .NET writes it
        {Format("{0:F1}", 9.95), "10.0"},
        {Format("{0:F0}", 99.5), "100"},
        {Format("{0:F2}", 1.005), "1.01"},
        {Format("{0:F2}", 2.675f), "2.68"},  // rounded on the float's digits, not its double's
        {Format("{0:F2}", 1e-7), "0.00"},
        {Format("{0:F2}", 0.006), "0.01"},
        {Format("{0:F3}", 1234.5), "1234.500"},
        {Format("{0:F2}", 1e20), "100000000000000000000.00"},
        {Format("{0:F2}", 5), "5.00"},
        {Format("{0:F0}", 5), "5"},
        {Format("{0:f1}", 0.25), "0.3"},
        {Format("{0:F}", 1.0), "1.00"},
    });
}

// D counts digits without the sign, so -5 at D2 is -05. N rounds first and groups afterwards:
// 999.5 becomes 1000 and then 1,000. FormatNumber takes the bare format and falls back to the
// plain number for an unknown letter, whereas the same letter inside a composite item leaves the
// item as written.
TEST(FormatTest, IntegerAndGroupedForms) {
    ExpectAll({
        {Format("{0:D2}", 5), "05"},
        {Format("{0:D2}", -5), "-05"},
        {Format("{0:D2}", 123), "123"},
        {Format("{0:D}", 7), "7"},
        {Format("{0:D2}", 5.9), "05"},  // a double is truncated first
        {Format("{0:D3}", -5.9), "-005"},
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{0:N2}", 1234.5), "1,234.50"},
        {Format("{0:N0}", -1234.5), "-1,235"},
        {Format("{0:N0}", 999.5), "1,000"},
        {Format("{0:N0}", 100), "100"},
        {Format("{0:N2}", -1234567), "-1,234,567.00"},
        {FormatNumber(2.5, "F0"), "3"},
        {FormatNumber(int64_t{5}, "D2"), "05"},
        {FormatNumber(int64_t{5}, "Q"), "5"},
    });
}

// An item is an index, then an optional width, then an optional format. The format is applied
// before the padding: 1.25 becomes 1.3 and is then filled to five characters. A positive width
// pads on the left, a negative one on the right. The Chinese character takes three bytes but
// counts as one, so width 3 adds two spaces. Doubled braces give one brace.
TEST(FormatTest, CompositeItems) {
    ExpectAll({
        {Format("{1:F1}x", 1, 2.25), "2.3x"},
        {Format("{0}:{1:D2}", 3, 7), "3:07"},
        {Format("{0} and {0}", "a"), "a and a"},
        {Format("{{0}} {0}", 1), "{0} 1"},
        {Format("}}{{"), "}{"},
        {Format("[{0,5}]", 42), "[   42]"},
        {Format("[{0,-5}]", 42), "[42   ]"},
        {Format("[{0,3}]", "\xE4\xB8\xAD"), "[  \xE4\xB8\xAD]"},  // pads by characters
        {Format("[{0,5:F1}]", 1.25), "[  1.3]"},
        {Format("no items"), "no items"},
    });
}

// A bad item is copied to the output unchanged instead of throwing. That covers a missing closing
// brace, an index that is no number or has no argument, an empty width and an unknown format, so a
// faulty text still shows up on screen.
TEST(FormatTest, MalformedItemsStandAsWritten) {
    ExpectAll({
        {Format("{0", 1), "{0"},
        {Format("a{", 1), "a{"},
        {Format("{x}", 1), "{x}"},
        {Format("{2}", 1), "{2}"},
        {Format("{0:Q}", 1), "{0:Q}"},
        {Format("{0:F1", 1.0), "{0:F1"},
        {Format("{0,}", 1), "{0,}"},
        {Format("}", 1), "}"},
        {Format("{-1}", 1), "{-1}"},
        {Format("{0:G3}", 1.0), "{0:G3}"},
    });
}

TEST(FormatTest, IgnoresTheCLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    const char* found = nullptr;
    for (const char* n : names) {
        // A name that is not installed returns null and leaves the locale as it was, so the loop
        // can simply try the next one.
        if (std::setlocale(LC_ALL, n)) {
            found = n;
            break;
        }
    }
    if (!found) GTEST_SKIP() << "no locale with a decimal comma installed";
    try {
        // The C library may know a locale that the C++ library refuses, and then this constructor
        // throws. The C locale has been switched by that point and must be put back before the
        // test is skipped.
        std::locale::global(std::locale(found));
    } catch (const std::exception&) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no C++ locale for " << found;
    }
    // Formatted while the comma locale is in force but compared after both locales are restored,
    // so a failure here cannot leave later tests with the wrong one.
    std::string got = Format("{0} {1:F2} {2:N1}", 1.5, 0.25, 12345.25);
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(got, "1.5 0.25 12,345.3");
}

TEST(FormatTest, TimePatterns) {
    DateTime t = DateTime::FromCivil(2026, 3, 7, 12, 3, 4);
    DateTime half = {t.ticks + 500 * DateTime::kTicksPerMillisecond};
    DateTime fine = {t.ticks + 1234567};  // 0.1234567 s
    DateTime evening = DateTime::FromCivil(2026, 12, 25, 21, 5, 9);
    // Small f keeps trailing zeros. Capital F drops them, and the point in front too when no digit
    // is left. Quotes and the backslash pass text through as it is, and characters with no meaning
    // in a pattern, such as Z, stand for themselves.
    ExpectAll({
        {FormatTime(half, "HH:mm:ss.FFF"), "12:03:04.5"},
        {FormatTime(t, "HH:mm:ss.FFF"), "12:03:04"},
        {FormatTime(t, "HH:mm:ss.fff"), "12:03:04.000"},
        {FormatTime(fine, "ss.fffffff"), "04.1234567"},
        {FormatTime(fine, "ss.ff"), "04.12"},  // truncated, not rounded
        {FormatTime(fine, "ss.FFFFFFF"), "04.1234567"},
        {FormatTime(half, "ss.FFFFFFF"), "04.5"},
        {FormatTime(t, "yyyy-MM-dd"), "2026-03-07"},
        {FormatTime(t, "H:m:s d/M/yy"), "12:3:4 7/3/26"},
        {FormatTime(evening, "hh:mm tt"), "09:05 PM"},
        {FormatTime(t, "ddd, dd MMM yyyy"), "Sat, 07 Mar 2026"},
        {FormatTime(evening, "dddd MMMM"), "Friday December"},
        {FormatTime(t, "'Day' dd \"at\" HH'h'"), "Day 07 at 12h"},
        {FormatTime(t, "yyyy\\y"), "2026y"},
        {FormatTime(t, "HH-mm_ss /Z"), "12-03_04 /Z"},
        {FormatTime(t, "ffffffff"), "ffffffff"},                         // too many digits: as written
        {FormatTime(DateTime{-1}, "yyyy-MM-dd ddd"), "0001-01-01 Mon"},  // clamped into the calendar
    });
}

}  // namespace
}  // namespace engine
