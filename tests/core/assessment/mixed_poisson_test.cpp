// SPDX-License-Identifier: GPL-3.0-or-later
// The mixed Poisson model against the in-vitro mixtures of Pujol et al.
// (2016) on the stored dicentric curve, the cases where the fit does not
// exist, a protracted exposure and the translocation scale.

#include "core/assessment/mixed_poisson.h"

#include "../digits_shown.h"
#include "mixture_references.h"
#include "stored_curve.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace karvela {
namespace {

using testing::agreesToDigitsShown;

CalibrationCurve storedCurve() {
    return testing::storedDicentricCurve();
}

ExposureCurve storedExposureCurve(std::optional<Protraction> protraction = std::nullopt) {
    const auto curve = exposureCurve(storedCurve(), protraction);
    EXPECT_TRUE(curve.has_value());
    return *curve;
}

void expectBounds(const Bounds &b, const char *lower, const char *value, const char *upper,
                  const char *what) {
    EXPECT_TRUE(agreesToDigitsShown(b.lower, lower)) << what << " lower";
    EXPECT_TRUE(agreesToDigitsShown(b.value, value)) << what;
    EXPECT_TRUE(agreesToDigitsShown(b.upper, upper)) << what << " upper";
}

// Acute, and the first at a 6 h exposure.
TEST(MixedPoisson, PujolMixturesOnTheStoredCurve) {
    for (const testing::MixtureReference &row : testing::MixtureReferences) {
        SCOPED_TRACE(std::to_string(row.cells[0]) + " at " + std::to_string(row.hours) + " h");
        const ExposureCurve curve = storedExposureCurve(
            row.hours > 0 ? std::optional<Protraction>(Protraction{row.hours, 2}) : std::nullopt);
        const auto e = estimateMixedPoisson(curve, pointFromDistribution(0, row.cells));
        ASSERT_TRUE(e.has_value()) << e.error();
        EXPECT_TRUE(agreesToDigitsShown(e->fractionOfCells, row.w));
        EXPECT_TRUE(agreesToDigitsShown(e->yield1.value, row.l1));
        EXPECT_TRUE(agreesToDigitsShown(std::sqrt(e->covariance[1][1]), row.sd1));
        EXPECT_TRUE(agreesToDigitsShown(e->yield2.value, row.l2));
        EXPECT_TRUE(agreesToDigitsShown(std::sqrt(e->covariance[2][2]), row.sd2));
        expectBounds(e->dose1, row.d1[0], row.d1[1], row.d1[2], "D1");
        expectBounds(e->dose2, row.d2[0], row.d2[1], row.d2[2], "D2");
        expectBounds(e->fractionIrradiated, row.f1[0], row.f1[1], row.f1[2], "F1");
        EXPECT_FALSE(e->note);

        // The yields' limits are l -/+ 1.96 sd, stopped at 0.
        const double sd2 = std::sqrt(e->covariance[2][2]);
        EXPECT_DOUBLE_EQ(*e->yield2.upper, *e->yield2.value + 1.96 * sd2);
        EXPECT_DOUBLE_EQ(*e->yield2.lower, std::max(*e->yield2.value - 1.96 * sd2, 0.0));
    }
}

TEST(MixedPoisson, FitIsTheMaximumWithComponentOneTheHigherYield) {
    // The fit alone, on counts ordered either way round by the starts: the
    // same maximum, with l1 > l2 and a symmetric covariance.
    const auto fit = fitMixedPoisson({160, 55, 19, 17, 9, 4});
    ASSERT_TRUE(fit.has_value()) << fit.error();
    EXPECT_GT(fit->l1, fit->l2);
    EXPECT_DOUBLE_EQ(fit->covariance[0][1], fit->covariance[1][0]);
    EXPECT_DOUBLE_EQ(fit->covariance[1][2], fit->covariance[2][1]);
    // w and the yields are strongly tied: the correlation is far from 0.
    const double r =
        fit->covariance[0][1] / std::sqrt(fit->covariance[0][0] * fit->covariance[1][1]);
    EXPECT_GT(std::fabs(r), 0.3);

    // Nudging any parameter off the fit lowers the likelihood: a maximum, not
    // just a stationary point.
    const auto logLikelihood = [](double w, double l1, double l2) {
        const std::vector<double> c{160, 55, 19, 17, 9, 4};
        double sum = 0;
        double f = 1;
        for (std::size_t k = 0; k < c.size(); ++k) {
            if (k > 0)
                f *= static_cast<double>(k);
            const double p = w * std::exp(-l1) * std::pow(l1, k) / f +
                             (1 - w) * std::exp(-l2) * std::pow(l2, k) / f;
            sum += c[k] * std::log(p);
        }
        return sum;
    };
    const double at = logLikelihood(fit->w, fit->l1, fit->l2);
    EXPECT_NEAR(at, fit->logLikelihood, 1e-9 * std::fabs(at));
    for (const double h : {-1e-4, 1e-4}) {
        EXPECT_LT(logLikelihood(fit->w + h, fit->l1, fit->l2), at);
        EXPECT_LT(logLikelihood(fit->w, fit->l1 + h, fit->l2), at);
        EXPECT_LT(logLikelihood(fit->w, fit->l1, fit->l2 + h), at);
    }
}

TEST(MixedPoisson, BarelyOverDispersedCountsStillReachTheirMaximum) {
    // The likelihood is a flat ridge here, only 0.044 above one Poisson
    // count, and plain EM from the usual starts stops far short of its top
    // within thousands of steps. The top, by 20000 EM steps from each start
    // in an independent computation: a small part with a yield of 1.59.
    const auto fit = fitMixedPoisson({121, 87, 20, 6, 2});
    ASSERT_TRUE(fit.has_value()) << fit.error();
    EXPECT_NEAR(fit->w, 0.0217956099, 1e-9);
    EXPECT_NEAR(fit->l1, 1.590508854, 1e-8);
    EXPECT_NEAR(fit->l2, 0.6273116135, 1e-9);
    EXPECT_NEAR(fit->logLikelihood, -250.23526155403, 1e-9);
}

TEST(MixedPoisson, WhereTheFitDoesNotExist) {
    const ExposureCurve curve = storedExposureCurve();
    const struct {
        std::vector<std::int64_t> cells;
        const char *reason;
    } rows[] = {
        // Example 1: Dolphin's fit expects 31.1 cells with one dicentric.
        {{302, 28, 22, 8, 1, 0},
         "the mixed Poisson estimate is not defined: the maximum is at l2 = 0 (C1 = 28 <= 31.1 "
         "expected by Dolphin's fit), a partial-body exposure: take the partial-body estimate"},
        {{275, 66, 42, 15, 0, 1}, "the maximum is at l2 = 0 (C1 = 66 <= "},
        {{700, 250, 45, 5}, "the cells are not over-dispersed (variance 0.348975 <= yield 0.355)"},
        {{300, 40}, "no cell carries two or more aberrations"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.cells[0]);
        const auto e = estimateMixedPoisson(curve, pointFromDistribution(0, row.cells));
        ASSERT_FALSE(e.has_value());
        EXPECT_NE(e.error().find(row.reason), std::string::npos) << e.error();
        const auto fit = fitMixedPoisson(row.cells);
        ASSERT_FALSE(fit.has_value());
        EXPECT_EQ(fit.error(), e.error());
    }

    const auto totals = estimateMixedPoisson(curve, pointFromTotals(0, 361, 100));
    ASSERT_FALSE(totals.has_value());
    EXPECT_NE(totals.error().find("not the totals alone"), std::string::npos);
    const auto d0 =
        estimateMixedPoisson(curve, pointFromDistribution(0, {160, 55, 19, 17, 9, 4}), {}, 0);
    ASSERT_FALSE(d0.has_value());
    EXPECT_EQ(d0.error(), "the mixed Poisson estimate needs a positive D0 in Gy");
}

TEST(MixedPoisson, TranslocationsScaleTheYieldsByFg) {
    const ExposureCurve curve = storedExposureCurve();
    const DosePoint counts = pointFromDistribution(0, {160, 55, 19, 17, 9, 4});
    const auto whole = estimateMixedPoisson(curve, counts, GenomeScale{1, 0});
    const auto half = estimateMixedPoisson(curve, counts, GenomeScale{2, 0});
    ASSERT_TRUE(whole.has_value() && half.has_value());
    // w and the likelihood belong to the painted counts and do not move.
    EXPECT_DOUBLE_EQ(half->fractionOfCells, whole->fractionOfCells);
    EXPECT_DOUBLE_EQ(half->logLikelihood, whole->logLikelihood);
    EXPECT_DOUBLE_EQ(*half->yield1.value, 2 * *whole->yield1.value);
    EXPECT_DOUBLE_EQ(*half->yield2.value, 2 * *whole->yield2.value);
    EXPECT_DOUBLE_EQ(half->covariance[0][0], whole->covariance[0][0]);
    for (int i = 1; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(half->covariance[0][i], 2 * whole->covariance[0][i]);
        for (int j = 1; j < 3; ++j)
            EXPECT_DOUBLE_EQ(half->covariance[i][j], 4 * whole->covariance[i][j]);
    }
    // The doses are read at the genome-equivalent yields, with their limits
    // from the scaled variance (by 1/fg, not 1/sqrt(fg)).
    EXPECT_DOUBLE_EQ(*half->dose1.value, curve.doseAt(*half->yield1.value));
    const double sd1 = std::sqrt(static_cast<double>(
        curve.doseVarianceAt(*half->yield1.value, 4 * whole->covariance[1][1])));
    EXPECT_NEAR(*half->dose1.upper, *half->dose1.value + 1.96 * sd1, 1e-12);
    EXPECT_GT(*half->dose2.value, *whole->dose2.value);

    // A background of 20 painted translocations in 264 cells: each yield
    // loses 20·2/264 = 0.1515..., as Dolphin's lambda does.
    const auto background = estimateMixedPoisson(curve, counts, GenomeScale{2, 20});
    ASSERT_TRUE(background.has_value());
    EXPECT_DOUBLE_EQ(*background->yield1.value, *half->yield1.value - 40.0 / 264);
    EXPECT_DOUBLE_EQ(*background->yield2.value, *half->yield2.value - 40.0 / 264);
    EXPECT_DOUBLE_EQ(background->covariance[1][1], half->covariance[1][1]);
}

TEST(MixedPoisson, YieldAtTheBackgroundLeavesNoUpperLimits) {
    // A curve whose background is above l2 = 0.0341 of the third mixture.
    CalibrationCurve typed = storedCurve();
    typed.coefficients[CoefficientC] = 0.05;
    const auto curve = exposureCurve(typed, std::nullopt);
    ASSERT_TRUE(curve.has_value());
    const auto e = estimateMixedPoisson(*curve, pointFromDistribution(0, {208, 61, 34, 17, 5, 1}));
    ASSERT_TRUE(e.has_value()) << e.error();
    EXPECT_EQ(e->dose2, (Bounds{0.0, 0.0, std::nullopt}));
    ASSERT_TRUE(e->dose1.upper);
    // F1 stands with D2 = 0, without limits.
    const double w = e->fractionOfCells;
    const double odds = w / (1 - w) * std::exp(*e->dose1.value / DefaultD0);
    EXPECT_NEAR(*e->fractionIrradiated.value, odds / (1 + odds), 1e-12);
    EXPECT_FALSE(e->fractionIrradiated.lower);
    EXPECT_FALSE(e->fractionIrradiated.upper);
    ASSERT_TRUE(e->note);
    EXPECT_EQ(*e->note, "l2 is not above the curve's background C: D2 and its lower limit are 0, "
                        "and the delta method has no upper limit for it nor for the fraction "
                        "irradiated");
    // The yield keeps its limits.
    EXPECT_TRUE(e->yield2.lower && e->yield2.upper);
}

} // namespace
} // namespace karvela
