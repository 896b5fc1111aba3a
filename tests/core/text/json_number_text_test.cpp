// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/json_number_text.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace karvela {
namespace {

std::string written(double value) {
    char text[JsonNumberRoom + 1];
    return {text, writeJsonNumber(text, value)};
}

std::string libraryText(double value) {
    char text[64];
    return {text, nlohmann::detail::to_chars(text, text + sizeof text, value)};
}

// Each value, its neighbours one and two steps either way, and the negatives
// of all five (those that are finite): a boundary of the algorithm or of the layout shows in them.
void addAround(std::vector<double> &values, double value) {
    double below = value;
    double above = value;
    values.push_back(value);
    for (int i = 0; i < 2; ++i) {
        below = std::nextafter(below, -std::numeric_limits<double>::infinity());
        above = std::nextafter(above, std::numeric_limits<double>::infinity());
        for (const double neighbour : {below, above}) {
            if (std::isfinite(neighbour))
                values.push_back(neighbour);
        }
    }
}

std::vector<double> comparedValues() {
    std::vector<double> values;
    std::mt19937_64 random(20270103);
    // Any finite double, by its bits: every binary exponent, the subnormals,
    // every path of the digit generation.
    for (int i = 0; i < 1'000'000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value))
            values.push_back(value);
    }
    // The subnormals by their bits, and the numbers the command line prints:
    // yields, doses, fractions, dispersion indices and u, 1e-6 to 1e3 by
    // their logarithm, and 0 to 10 evenly.
    std::uniform_int_distribution<std::uint64_t> subnormal(1, (std::uint64_t{1} << 52) - 1);
    std::uniform_real_distribution<double> logarithm(-6, 3);
    std::uniform_real_distribution<double> even(0, 10);
    for (int i = 0; i < 100'000; ++i)
        values.push_back(std::bit_cast<double>(subnormal(random)));
    for (int i = 0; i < 500'000; ++i) {
        values.push_back(std::pow(10.0, logarithm(random)));
        values.push_back(even(random));
    }
    // Whole numbers: the small ones, around 2^53, and around where the fixed
    // form ends (1e15) and the exponent form begins.
    for (int i = 0; i <= 100'000; ++i)
        values.push_back(i);
    for (double whole : {9007199254740992.0, 999999999999999.0, 1e15, 1e16, 123456789012345.0})
        addAround(values, whole);
    // Every power of ten and of two (whose lower neighbour is nearer, a case
    // of its own), with their neighbours; the extremes; and short decimals,
    // whose digits may end within the whole part of the scaled value.
    for (int e = -324; e <= 308; ++e)
        addAround(values, std::strtod(("1e" + std::to_string(e)).c_str(), nullptr));
    for (int e = -1074; e <= 1023; ++e)
        addAround(values, std::ldexp(1.0, e));
    for (double edge : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                        std::numeric_limits<double>::denorm_min(), 0.0, 1e-5, 1e-4, 0.1 + 0.2,
                        5e-324, 2.2250738585072009e-308, 1.7976931348623157e308})
        addAround(values, edge);
    for (int digits = 1; digits <= 99'999; ++digits) {
        values.push_back(digits / 1000.0);
        values.push_back(digits * 1e-9);
        values.push_back(digits * 1e100);
    }
    const std::size_t positives = values.size();
    for (std::size_t i = 0; i < positives; ++i)
        values.push_back(-values[i]);
    return values;
}

// The library's own to_chars is the rule, on every double the program might
// print and far more: some five million values.
TEST(JsonNumberText, WritesWhatTheLibraryWritesForEveryDouble) {
    const std::vector<double> values = comparedValues();
    ASSERT_GT(values.size(), 4'500'000u);
    std::size_t differing = 0;
    for (const double value : values) {
        const std::string expected = libraryText(value);
        const std::string got = written(value);
        if (got != expected && ++differing <= 10)
            ADD_FAILURE() << std::hexfloat << value << ": " << got << " instead of " << expected;
    }
    EXPECT_EQ(differing, 0u);
    RecordProperty("compared", static_cast<int>(values.size()));
}

// The forms by hand, so that a library that changed its rule would show here.
TEST(JsonNumberText, WritesEachForm) {
    const struct {
        double value;
        const char *expected;
    } rows[] = {
        {0.0, "0.0"},        {-0.0, "-0.0"},
        {1.0, "1.0"},        {123456789012345.0, "123456789012345.0"},
        {1e15, "1e+15"},     {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},  {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"}, {-2.5e300, "-2.5e+300"},
        {5e-324, "5e-324"},  {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(written(row.value), row.expected) << row.expected;
}

} // namespace
} // namespace karvela
