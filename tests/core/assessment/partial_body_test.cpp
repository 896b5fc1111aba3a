// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/partial_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace karvela {
namespace {

ExposureCurve typedCurve() {
    CalibrationCurve curve;
    curve.coefficients = {0.001, 0.02, 0.06};
    curve.covariance = Covariance{{{1e-7, 0, 0}, {0, 2e-5, -1e-5}, {0, -1e-5, 1.6e-5}}};
    return *exposureCurve(curve, std::nullopt);
}

TEST(Dolphin, NotDefinedWithoutACellOfTwoAberrationsOrWithoutTheDistribution) {
    const struct {
        DosePoint counts;
        const char *says;
    } rows[] = {
        {pointFromDistribution(0, {400, 100}), "no cell carries two or more"},
        {pointFromDistribution(0, {400, 100, 0, 0}), "no cell carries two or more"},
        {pointFromDistribution(0, {500}), "no cell carries two or more"},
        {pointFromTotals(0, 500, 100), "C0, C1"},
        {pointFromDistribution(0, {10, 80, 10}), "f above 1"},
    };
    for (const auto &row : rows) {
        const auto e = estimateDolphin(typedCurve(), row.counts);
        ASSERT_FALSE(e.has_value()) << row.says;
        EXPECT_NE(e.error().find(row.says), std::string::npos) << e.error();
    }
    const auto badD0 =
        estimateDolphin(typedCurve(), pointFromDistribution(0, {300, 50, 10}), {}, 0);
    ASSERT_FALSE(badD0.has_value());
    EXPECT_NE(badD0.error().find("D0"), std::string::npos);
}

TEST(Dolphin, SolvesTheContaminatedPoisson) {
    const DosePoint counts = pointFromDistribution(0, {300, 50, 10, 2});
    const auto e = estimateDolphin(typedCurve(), counts);
    ASSERT_TRUE(e.has_value()) << e.error();
    const double lambda = *e->yield.value;
    // lambda/(1 - e^-lambda) = X/(N - C0) and f = X/(lambda N).
    EXPECT_NEAR(lambda / (1 - std::exp(-lambda)), 76.0 / 62.0, 1e-14);
    EXPECT_NEAR(e->fractionOfCells, 76.0 / (lambda * 362), 1e-14);
    EXPECT_NEAR(*e->dose.value, typedCurve().doseAt(lambda), 1e-15);
    EXPECT_LE(0.0, *e->fractionIrradiated.lower);
    EXPECT_LE(*e->fractionIrradiated.upper, 1.0);
    // D0 = infinity in effect: every irradiated cell survives, F = f.
    const auto hardy = estimateDolphin(typedCurve(), counts, {}, 1e300);
    EXPECT_NEAR(*hardy->fractionIrradiated.value, hardy->fractionOfCells, 1e-12);
}

TEST(Dolphin, TranslocationsScaleLambdaButNotTheFraction) {
    const DosePoint counts = pointFromDistribution(0, {300, 50, 10, 2});
    const auto dicentric = estimateDolphin(typedCurve(), counts);
    const auto painted = estimateDolphin(typedCurve(), counts, GenomeScale{3, 0});
    EXPECT_EQ(painted->fractionOfCells, dicentric->fractionOfCells);
    EXPECT_NEAR(*painted->yield.value, 3 * *dicentric->yield.value, 1e-14);
    EXPECT_NEAR(*painted->yield.upper - *painted->yield.value,
                3 * (*dicentric->yield.upper - *dicentric->yield.value), 1e-14);
    // The expected background comes off the genome-equivalent yield.
    const auto withBackground = estimateDolphin(typedCurve(), counts, GenomeScale{3, 3.62});
    EXPECT_NEAR(*withBackground->yield.value, *painted->yield.value - 0.03, 1e-14);
}

TEST(Dolphin, ExtremeCountsGiveAnErrorOrFiniteNumbers) {
    for (const DosePoint &counts : {pointFromDistribution(0, {0, 0, 0, 0, 0, 0, 0, 0, 1000}),
                                    pointFromDistribution(0, {1, 0, MaxCount / 8}),
                                    pointFromDistribution(0, {MaxCount / 2, 0, 1})}) {
        const auto e = estimateDolphin(typedCurve(), counts);
        if (!e)
            continue;
        for (const Bounds *b : {&e->yield, &e->dose, &e->fractionIrradiated}) {
            EXPECT_TRUE(std::isfinite(*b->lower) && std::isfinite(*b->value) &&
                        std::isfinite(*b->upper));
        }
    }
}

} // namespace
} // namespace karvela
