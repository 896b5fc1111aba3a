// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/partial_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace karvela {
namespace {

// Checks estimateDolphin, which takes a curve, the counts per cell, a genome scale and D0, and
// returns either an estimate or the reason for refusing one. The estimate carries a yield, a dose
// and an irradiated fraction, each with limits that may be absent, and a note that explains an
// absence. Most tests share this curve and the counts {300, 50, 10, 2}, so their results can be
// compared with one another.
ExposureCurve typedCurve() {
    CalibrationCurve curve;
    curve.coefficients = {0.001, 0.02, 0.06};
    // Symmetric and positive definite (2e-5 · 1.6e-5 is more than 1e-5 squared), so the variances
    // drawn from it are positive and limits exist.
    curve.covariance = Covariance{{{1e-7, 0, 0}, {0, 2e-5, -1e-5}, {0, -1e-5, 1.6e-5}}};
    return *exposureCurve(curve, std::nullopt);
}

TEST(Dolphin, NotDefinedWithoutACellOfTwoAberrationsOrWithoutTheDistribution) {
    const struct {
        // With 0 and 1 only, X/(N - C0) is 1, which lambda/(1 - e^-lambda) reaches only at lambda
        // = 0; empty classes at the end change nothing. For {10, 80, 10} the ratio is 100/90,
        // lambda about 0.215 and f = 100/(0.215 · 100), about 4.7.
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
    // These counts have a solution with f below 1, so the zero D0 is the only ground for refusal.
    const auto badD0 =
        estimateDolphin(typedCurve(), pointFromDistribution(0, {300, 50, 10}), {}, 0);
    ASSERT_FALSE(badD0.has_value());
    EXPECT_NE(badD0.error().find("D0"), std::string::npos);
}

TEST(Dolphin, SolvesTheContaminatedPoisson) {
    // N = 362, N - C0 = 62 and X = 50 + 2·10 + 3·2 = 76, which gives lambda of about 0.42 and f of
    // about 0.50.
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
    ASSERT_TRUE(hardy.has_value()) << hardy.error();
    EXPECT_NEAR(*hardy->fractionIrradiated.value, hardy->fractionOfCells, 1e-12);
}

// Lambda is kept per fraction X/(N - C0) in lowest terms: each case gets the
// lambda of its own fraction, the first time and when it is kept, and the
// same fraction in other terms the very same one. Rows share the cells with
// aberrations or the aberrations beyond one a cell, where a key that mixed
// them up would give one row another's lambda; the last lies beyond what is
// kept (499 cells with aberrations in lowest terms).
TEST(Dolphin, EachFractionOfAberrationsToCellsHitHasItsOwnLambda) {
    const struct {
        std::vector<std::int64_t> distribution;
        double ratio;
    } rows[] = {
        {{300, 50, 10, 2}, 76.0 / 62},  {{600, 100, 20, 4}, 152.0 / 124},
        {{300, 48, 12, 2}, 78.0 / 62},  {{300, 51, 10, 2}, 77.0 / 63},
        {{250, 30, 40, 1}, 113.0 / 71}, {{6000, 900, 97, 0, 1}, 1098.0 / 998},
    };
    std::vector<double> first;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const auto e =
                estimateDolphin(typedCurve(), pointFromDistribution(0, rows[i].distribution));
            ASSERT_TRUE(e.has_value()) << e.error();
            const double lambda = *e->yield.value;
            EXPECT_NEAR(lambda / -std::expm1(-lambda), rows[i].ratio, 1e-14) << i;
            if (pass == 0)
                first.push_back(lambda);
            else
                EXPECT_EQ(lambda, first[i]) << i;
        }
    }
    EXPECT_EQ(first[0], first[1]);
}

TEST(Dolphin, TranslocationsScaleLambdaButNotTheFraction) {
    const DosePoint counts = pointFromDistribution(0, {300, 50, 10, 2});
    const auto dicentric = estimateDolphin(typedCurve(), counts);
    const auto painted = estimateDolphin(typedCurve(), counts, GenomeScale{3, 0});
    ASSERT_TRUE(dicentric.has_value() && painted.has_value());
    // Exact equality is meant: f comes from the counts as scored, before any scaling.
    EXPECT_EQ(painted->fractionOfCells, dicentric->fractionOfCells);
    EXPECT_NEAR(*painted->yield.value, 3 * *dicentric->yield.value, 1e-14);
    EXPECT_NEAR(*painted->yield.upper - *painted->yield.value,
                3 * (*dicentric->yield.upper - *dicentric->yield.value), 1e-14);
    // The expected background comes off the genome-equivalent yield.
    const auto withBackground = estimateDolphin(typedCurve(), counts, GenomeScale{3, 3.62});
    ASSERT_TRUE(withBackground.has_value()) << withBackground.error();
    // The background is a count over all cells, so it is scaled like the yield: 3 · 3.62/362 =
    // 0.03 per cell.
    EXPECT_NEAR(*withBackground->yield.value, *painted->yield.value - 0.03, 1e-14);
}

// Lambda at or below the background: the dose and its lower limit are 0, and
// neither the dose nor F, which rises with it, has an upper delta limit. A
// covariance that is none leaves both without limits. Each says why.
TEST(Dolphin, AbsentLimitsComeWithTheReason) {
    const DosePoint counts = pointFromDistribution(0, {300, 50, 10, 2});
    // 200 expected in 362 cells is 0.55 per cell, above the lambda of about 0.42.
    const auto low = estimateDolphin(typedCurve(), counts, GenomeScale{1, 200});
    ASSERT_TRUE(low.has_value()) << low.error();
    EXPECT_EQ(low->dose, (Bounds{0.0, 0.0, std::nullopt}));
    EXPECT_EQ(low->note, std::string(AtBackgroundNote));
    // At D = 0 every irradiated cell survives: F = f.
    EXPECT_NEAR(*low->fractionIrradiated.value, low->fractionOfCells, 1e-15);
    ASSERT_TRUE(low->fractionIrradiated.lower);
    EXPECT_LT(*low->fractionIrradiated.lower, *low->fractionIrradiated.value);
    EXPECT_FALSE(low->fractionIrradiated.upper);

    CalibrationCurve bad;
    bad.coefficients = {0.001, 0.02, 0.06};
    // No real covariance has -1 beside variances of 1e-4. Near 2.5 Gy, about the dose of these
    // counts, the curve's variance 1e-4·D² - 2·D³ + 1e-4·D⁴ is about -31, which has no square root
    // to build limits from.
    bad.covariance = Covariance{{{0, 0, 0}, {0, 1e-4, -1}, {0, -1, 1e-4}}};
    const ExposureCurve indefinite = *exposureCurve(bad, std::nullopt);
    const auto e = estimateDolphin(indefinite, counts);
    ASSERT_TRUE(e.has_value()) << e.error();
    // Only the limits are lost; the dose itself needs no covariance.
    EXPECT_EQ(e->dose, (Bounds{std::nullopt, indefinite.doseAt(*e->yield.value), std::nullopt}));
    EXPECT_FALSE(e->fractionIrradiated.lower || e->fractionIrradiated.upper);
    EXPECT_TRUE(e->fractionIrradiated.value);
    EXPECT_EQ(e->note, std::string(DoseVarianceNote));

    // A case well above the background has every limit and no note.
    const auto fine = estimateDolphin(typedCurve(), counts);
    ASSERT_TRUE(fine.has_value()) << fine.error();
    EXPECT_FALSE(fine->note);
    EXPECT_TRUE(fine->dose.upper && fine->fractionIrradiated.upper);
}

TEST(Dolphin, ExtremeCountsAreRefusedWithTheReasonOrComputed) {
    // With no empty cell f = 1/(1 - e^-lambda), above 1 for any lambda. In the second case the
    // ratio is close to 2, lambda about 1.59 and f about 1.25.
    for (const DosePoint &counts : {pointFromDistribution(0, {0, 0, 0, 0, 0, 0, 0, 0, 1000}),
                                    pointFromDistribution(0, {1, 0, MaxCount / 8})}) {
        const auto e = estimateDolphin(typedCurve(), counts);
        ASSERT_FALSE(e.has_value());
        EXPECT_NE(e.error().find("f above 1"), std::string::npos) << e.error();
    }
    // 2^52 cells, one of them with two aberrations: lambda/(1 - e^-lambda) = 2,
    // lambda = 1.5936242600400401 and f = 2/(lambda·N) = 2.786661956557468e-16 (mpmath).
    const auto e = estimateDolphin(typedCurve(), pointFromDistribution(0, {MaxCount / 2, 0, 1}));
    ASSERT_TRUE(e.has_value()) << e.error();
    EXPECT_NEAR(*e->yield.value, 1.5936242600400401, 1e-15);
    // The tolerance is absolute, so it has to lie far below the value: 1e-30 against 2.8e-16 still
    // checks some 14 digits.
    EXPECT_NEAR(e->fractionOfCells, 2.786661956557468e-16, 1e-30);
    EXPECT_NEAR(*e->dose.value, typedCurve().doseAt(*e->yield.value), 1e-15);
    // A fraction this close to 0 must still give finite limits in the right order for all three
    // results.
    for (const Bounds *b : {&e->yield, &e->dose, &e->fractionIrradiated}) {
        ASSERT_TRUE(b->lower && b->value && b->upper);
        EXPECT_TRUE(std::isfinite(*b->lower) && std::isfinite(*b->upper));
        EXPECT_LE(*b->lower, *b->value);
        EXPECT_LE(*b->value, *b->upper);
    }
}

} // namespace
} // namespace karvela
