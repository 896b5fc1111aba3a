// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace karvela {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

// One row per rule; every expected text can be worked out by hand. The
// values whose ties are checked (0.125, 0.375, 2.5) are exact in binary.
TEST(NumberText, WritesEachFormByItsRule) {
    const struct {
        const char *rule;
        std::string text;
        const char *expected;
    } rows[] = {
        {"shortest: fewest digits", shortestText(0.1), "0.1"},
        {"shortest: what 0.1 + 0.2 is", shortestText(0.1 + 0.2), "0.30000000000000004"},
        {"shortest: scientific when shorter", shortestText(100000), "1e+05"},
        {"shortest: fixed when not longer", shortestText(123456), "123456"},
        {"shortest: tiny", shortestText(1e-7), "1e-07"},
        {"shortest: smallest subnormal", shortestText(5e-324), "5e-324"},
        {"shortest: largest double", shortestText(std::numeric_limits<double>::max()),
         "1.7976931348623157e+308"},
        {"shortest: negative zero keeps its sign", shortestText(-0.0), "-0"},
        {"shortest: separator", shortestText(-2.5, ','), "-2,5"},
        {"shortest: not finite", shortestText(-Inf) + " " + shortestText(NaN), "-inf nan"},
        {"finite number: a number", finiteNumberText(0.25).value_or("none"), "0.25"},
        {"finite number: none for infinity", finiteNumberText(Inf).value_or("none"), "none"},
        {"finite number: none for NaN", finiteNumberText(NaN).value_or("none"), "none"},
        {"integer: int64 minimum", integerText(Int64Min), "-9223372036854775808"},
        {"integer: int64 maximum", integerText(Int64Max), "9223372036854775807"},
        {"fixed: tie to even, down", fixedText(0.125, 2, '.'), "0.12"},
        {"fixed: tie to even, up", fixedText(0.375, 2, '.'), "0.38"},
        {"fixed: 2.675 lies below its half in binary", fixedText(2.675, 2, '.'), "2.67"},
        {"fixed: no decimals", fixedText(2.5, 0, '.'), "2"},
        {"fixed: separator", fixedText(1.5, 3, ','), "1,500"},
        {"fixed: negative zero loses its sign", fixedText(-0.0, 2, '.'), "0.00"},
        {"fixed: tiny negative loses its sign", fixedText(-1e-9, 4, ','), "0,0000"},
        {"fixed: small negative keeps it", fixedText(-0.00006, 4, '.'), "-0.0001"},
        {"fixed: huge, every digit", fixedText(1e21, 0, '.'), "1000000000000000000000"},
        {"fixed: not finite", fixedText(NaN, 2, '.') + " " + fixedText(-Inf, 2, '.'), "NaN -Inf"},
        {"significant: trailing zeros dropped", significantText(1.5, 4, ','), "1,5"},
        {"significant: tie to even", significantText(0.125, 2, '.'), "0.12"},
        {"significant: fixed down to 1e-4", significantText(0.000123, 3, '.'), "0.000123"},
        {"significant: exponent below that", significantText(2.0 / 9 * 1e-6, 6, ','), "2,22222E-7"},
        {"significant: exponent from 10^digits", significantText(123456, 3, '.'), "1.23E5"},
        {"significant: whole number below 10^digits", significantText(100, 3, '.'), "100"},
        {"significant: zero, of either sign", significantText(-0.0, 3, '.'), "0"},
        {"significant: not finite", significantText(Inf, 3, '.'), "Inf"},
        {"%g: rounded, exponent from 10^digits", gFormatText(1234567, 6), "1.23457e+06"},
        {"%g: fixed below 10^digits", gFormatText(100000, 6), "100000"},
        {"%g: fixed down to 1e-4", gFormatText(0.0001, 6), "0.0001"},
        {"%g: exponent below that", gFormatText(0.00001, 6), "1e-05"},
        {"%g: tie to even", gFormatText(2.5, 1), "2"},
        {"%g: negative zero keeps its sign", gFormatText(-0.0, 6), "-0"},
        {"%g: separator", gFormatText(0.083135, 15, ','), "0,083135"},
        {"%g: not finite", gFormatText(NaN, 6) + " " + gFormatText(-Inf, 6), "nan -inf"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.text, row.expected) << row.rule;
}

// Only a point between two digits is a decimal point; the rest of a sentence
// (a file name, the end of a sentence, an ellipsis) stays as it is.
// %g as the library writes it, digit for digit: doubles of every magnitude,
// and the short decimals whose digits end on a 5 just past those kept (a tie
// only the exact binary value settles), powers of ten, and 9s that carry
// into the next power.
TEST(NumberText, GFormatIsTheLibrarysPrintfG) {
    const auto library = [](double x, int digits) {
        std::array<char, 400> buf{};
        const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x,
                                             std::chars_format::general, digits);
        return std::string(buf.data(), end);
    };
    std::mt19937_64 random(20270103);
    std::uniform_int_distribution<int> digitsOf(1, 17);
    std::uniform_int_distribution<int> power(-8, 16);
    std::uniform_int_distribution<std::int64_t> mantissa(1, 99'999'999);
    std::uniform_real_distribution<double> uniform(-7, 16);
    int compared = 0;
    for (int i = 0; i < 400'000; ++i) {
        const int digits = digitsOf(random);
        const double scale = std::pow(10.0, power(random));
        double x = 0;
        switch (i % 5) {
        case 0: // any bits at all
            x = std::bit_cast<double>(random());
            break;
        case 1: // a decimal of up to 8 digits, often ending on 5
            x = static_cast<double>(mantissa(random) * (i % 2 ? 5 : 1)) * scale;
            break;
        case 2: // 9s that round up into the next power of ten
            x = (1 - std::pow(10.0, -digits - 1 + (i % 4))) * scale;
            break;
        case 3: // a power of ten and its neighbours
            x = std::nextafter(scale, i % 2 ? 0.0 : 1e300);
            break;
        default: // where notes' numbers lie
            x = std::pow(10.0, uniform(random));
        }
        if (!std::isfinite(x))
            continue;
        ASSERT_EQ(gFormatText(x, digits), library(x, digits)) << x << " to " << digits;
        ASSERT_EQ(gFormatText(-x, digits), library(-x, digits)) << -x << " to " << digits;
        ++compared;
    }
    EXPECT_GT(compared, 350'000);
    EXPECT_EQ(gFormatText(0.1234565, 6), library(0.1234565, 6));
    EXPECT_EQ(gFormatText(0.00001, 6), "1e-05");
    EXPECT_EQ(gFormatText(999999.5, 6), "1e+06");
    EXPECT_EQ(gFormatText(1234567, 6, ','), "1,23457e+06");
}

TEST(NumbersInNotation, TurnsOnlyDecimalPoints) {
    const struct {
        const char *text;
        const char *comma;
    } cases[] = {
        {"the cells are over-dispersed (u = 10.3542 > 1.96).",
         "the cells are over-dispersed (u = 10,3542 > 1,96)."},
        {"curve barquinero-1995.kvcurve, 5 Gy.", "curve barquinero-1995.kvcurve, 5 Gy."},
        {"1.5...2.25", "1,5...2,25"},
        {".5 and 5. stay", ".5 and 5. stay"},
        {"2.22222e-07", "2,22222e-07"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(numbersInNotation(c.text, ','), c.comma) << c.text;
        EXPECT_EQ(numbersInNotation(c.text, '.'), c.text);
    }
}

} // namespace
} // namespace karvela
