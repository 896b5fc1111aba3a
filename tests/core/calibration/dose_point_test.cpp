// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/dose_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace karvela {
namespace {

// Checks how dose points are built from totals or from a distribution of cells, what dispersion
// figures they give, and which reason checkPoint returns when it refuses one. In a distribution,
// the entry at index k counts the cells with k aberrations, so N is the sum of the entries and X
// the sum of k times each. The dispersion tests compare with worked values or expect an empty
// result, and the refusals come from a table that a parameterised suite runs row by row.
TEST(DosePoint, DistributionGivesTheTotals) {
    const DosePoint p = pointFromDistribution(2, {251, 63, 17, 2});
    EXPECT_EQ(p.cells, 333);
    EXPECT_EQ(p.aberrations, 63 + 2 * 17 + 3 * 2);
    EXPECT_FALSE(checkPoint(p));
}

TEST(Dispersion, CaseWithManyMultipleDicentrics) {
    // N 361, X 100, y 0.27701, DI 1.768, u 10.35.
    const DosePoint p = pointFromDistribution(0, {302, 28, 22, 8, 1, 0});
    // The variance below is written out with N = 361 and X = 100, so a wrong total stops the test
    // here.
    ASSERT_EQ(p.cells, 361);
    ASSERT_EQ(p.aberrations, 100);
    const auto d = dispersionOf(p);
    ASSERT_TRUE(d);
    // X2 = 28 + 4·22 + 9·8 + 16·1 = 204; s² = (204 - 100²/361) / 360.
    EXPECT_DOUBLE_EQ(d->variance, (204.0 - 10000.0 / 361.0) / 360.0);
    // The index is variance over mean: 0.48972 / 0.27701 = 1.768, where a Poisson distribution
    // would give about 1.
    EXPECT_NEAR(d->index, 1.768, 0.0005);
    ASSERT_TRUE(d->u);
    // u = (index - 1)·sqrt((N - 1) / (2·(1 - 1/X))), here 0.768·sqrt(360 / 1.98) = 10.35.
    EXPECT_NEAR(*d->u, 10.35, 0.005);
}

TEST(Dispersion, PoissonLikeDistributionHasIndexNearOne) {
    // 0.25 Gy of the Barquinero table, the one point flagged at 5%.
    const auto d = dispersionOf(pointFromDistribution(0.25, {1987, 20, 1}));
    ASSERT_TRUE(d && d->u);
    EXPECT_NEAR(*d->u, 2.61, 0.005);
    EXPECT_GT(std::fabs(*d->u), DispersionTestLimit);
}

TEST(Dispersion, UndefinedWithoutDistributionAberrationsOrSecondCell) {
    EXPECT_FALSE(dispersionOf(pointFromTotals(1, 100, 30)));
    EXPECT_FALSE(dispersionOf(pointFromDistribution(0, {500})));
    // One cell leaves N - 1 = 0 as the divisor of the variance.
    EXPECT_FALSE(dispersionOf(pointFromDistribution(0, {0, 1})));
    EXPECT_FALSE(dispersionOf(pointFromDistribution(0, {500, 0, 0})));
}

TEST(Dispersion, SingleAberrationHasIndexOneAndNoU) {
    const auto d = dispersionOf(pointFromDistribution(0, {99, 1}));
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->index, 1.0);
    // With X = 1 the term 1 - 1/X under the root of u is zero, so u stays empty while the index is
    // still defined.
    EXPECT_FALSE(d->u);
}

struct CheckCase {
    const char *name;
    DosePoint point;
    const char *message; // nullptr: the point is fine
};

void PrintTo(const CheckCase &c, std::ostream *os) {
    *os << c.name;
}

const CheckCase kCheckCases[] = {
    {"fine_totals", pointFromTotals(1, 100, 0), nullptr},
    {"fine_distribution", pointFromDistribution(0, {10, 0, 1}), nullptr},
    {"no_cells", pointFromTotals(1, 0, 0), "no cells were scored (N = 0)"},
    {"no_cells_in_distribution", pointFromDistribution(1, {0, 0}), "no cells were scored (N = 0)"},
    {"negative_dose", pointFromTotals(-0.5, 10, 1), "the dose is negative"},
    {"nan_dose", pointFromTotals(std::nan(""), 10, 1), "the dose is not a finite number"},
    {"infinite_dose", pointFromTotals(std::numeric_limits<double>::infinity(), 10, 1),
     "the dose is not a finite number"},
    {"negative_cells", pointFromTotals(1, -10, 1), "a count is negative"},
    {"negative_aberrations", pointFromTotals(1, 10, -1), "a count is negative"},
    {"negative_in_distribution", pointFromDistribution(1, {10, -1, 1}),
     "a count of cells is negative"},
    {"totals_beside_distribution", DosePoint{1, 12, 4, {10, 1, 1}},
     "N and X do not match the distribution of cells"},
    {"beyond_exact_counting", pointFromTotals(1, MaxCount + 1, 1), "the counts are too large"},
    {"count_beyond_exact_counting", pointFromDistribution(1, {1, MaxCount + 1}),
     "a count of cells is too large"},
    {"aberrations_add_up_beyond_exact_counting", pointFromDistribution(1, {1, 0, MaxCount}),
     "the counts are too large"},
};

class DosePointCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DosePointCheck, GivesItsReason) {
    const CheckCase &c = GetParam();
    const auto problem = checkPoint(c.point);
    if (c.message == nullptr)
        EXPECT_FALSE(problem) << *problem;
    else
        EXPECT_EQ(problem.value_or("(accepted)"), c.message);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DosePointCheck, ::testing::ValuesIn(kCheckCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace karvela
