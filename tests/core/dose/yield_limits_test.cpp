// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dose/yield_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

namespace karvela {
namespace {

// Expected values worked out to 20 digits in decimal arithmetic; a clamped
// limit is written as 0. The tolerance is a few units in the last place of the
// largest of the three, since the lower limit is a difference of two of them.
struct YieldCase {
    const char *name;
    std::int32_t n;
    std::int32_t N;
    long double value;
    long double lower;
    long double upper;
};

void PrintTo(const YieldCase &c, std::ostream *os) {
    *os << c.name;
}

// clang-format off
const YieldCase kYieldCases[] = {
    {"default_counts_20_in_100", 20, 100,
     0.2L, 0.11234613528200824390L, 0.28765386471799175610L},
    {"one_in_100_lower_clamped", 1, 100, 0.01L, 0.0L, 0.0296L},
    {"three_in_100_lower_clamped", 3, 100, 0.03L, 0.0L, 0.063948195828349994953L},
    {"four_in_100_lower_just_above_zero", 4, 100, 0.04L, 0.0008L, 0.0792L},
    {"hundred_in_1000", 100, 1000, 0.1L, 0.0804L, 0.1196L},
    {"one_in_one_upper_not_capped", 1, 1, 1.0L, 0.0L, 2.96L},
    {"largest_count_in_one_cell", 999999, 1,
     999999.0L, 998039.00098000024500L, 1001958.9990199997550L},
    {"one_in_largest_cell_count", 1, 999999,
     1.0000010000010000010e-6L, 0.0L, 2.9600029600029600030e-6L},
    {"largest_count_in_largest_cell_count", 999999, 999999,
     1.0L, 0.99803999901999926500L, 1.0019600009800007350L},
    {"count_and_cells_not_decimal", 5, 7,
     0.71428571428571428571L, 0.088186680585773170720L, 1.3403847479856554007L},
};
// clang-format on

class YieldLimitsTest : public ::testing::TestWithParam<YieldCase> {};

TEST_P(YieldLimitsTest, MatchesNormalApproximation) {
    const YieldCase &c = GetParam();
    const Triple r = YieldLimits(c.n, c.N);
    const double tolerance = 4e-16 * static_cast<double>(c.upper);
    EXPECT_NEAR(r.value, static_cast<double>(c.value), tolerance);
    if (c.lower == 0) {
        EXPECT_EQ(r.lower, 0.0);
    } else {
        EXPECT_GT(r.lower, 0.0);
        EXPECT_NEAR(r.lower, static_cast<double>(c.lower), tolerance);
    }
    EXPECT_NEAR(r.upper, static_cast<double>(c.upper), tolerance);
}

INSTANTIATE_TEST_SUITE_P(Counts, YieldLimitsTest, ::testing::ValuesIn(kYieldCases),
                         [](const auto &info) { return std::string(info.param.name); });

// 1.96² lies between 3 and 4: every count up to 3 loses its lower limit, every
// larger one keeps it, whatever the number of cells.
TEST(YieldLimits, LowerLimitIsClampedExactlyUpToThreeCounts) {
    for (const std::int32_t cells : {1, 7, 100, 1000, 999999}) {
        for (std::int32_t n = 1; n <= 50; ++n) {
            SCOPED_TRACE(testing::Message() << "n = " << n << ", N = " << cells);
            const Triple r = YieldLimits(n, cells);
            if (n <= 3) {
                EXPECT_EQ(r.lower, 0.0);
            } else {
                EXPECT_GT(r.lower, 0.0);
                // Unclamped limits lie symmetrically around the yield.
                EXPECT_NEAR(r.value - r.lower, r.upper - r.value, 1e-15 * r.upper);
            }
            EXPECT_LT(r.value, r.upper);
        }
    }
}

struct GenomeCase {
    const char *name;
    double K;
    double f;
    double fLower;
    double fUpper;
    double value;
    double lower;
    double upper;
};

TEST(GenomeLimits, ScalesEachLimitByKAndClampsNegatives) {
    // clang-format off
    const GenomeCase cases[] = {
        {"default_fish_limits_times_2_5", 2.5, 0.2, 0.11234613528200824390, 0.28765386471799175610,
         0.5, 0.28086533820502060975, 0.71913466179497939025},
        // Distinct values show that each limit comes from its own FISH limit.
        {"lower_and_upper_kept_apart", 2.0, 0.3, 0.1, 0.5, 0.6, 0.2, 1.0},
        {"k_of_one_is_identity", 1.0, 0.2, 0.1, 0.3, 0.2, 0.1, 0.3},
        {"negative_frequencies_clamped", 2.5, -0.1, -0.2, 0.1, 0.0, 0.0, 0.25},
    };
    // clang-format on
    for (const GenomeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Triple r = GenomeLimits(c.K, c.f, c.fLower, c.fUpper);
        EXPECT_NEAR(r.value, c.value, 2e-16);
        EXPECT_NEAR(r.lower, c.lower, 2e-16);
        EXPECT_NEAR(r.upper, c.upper, 2e-16);
        EXPECT_FALSE(std::signbit(r.value) || std::signbit(r.lower) || std::signbit(r.upper));
    }
}

} // namespace
} // namespace karvela
