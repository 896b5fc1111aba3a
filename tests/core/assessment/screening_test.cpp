// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/screening.h"
#include "core/calibration/dose_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace karvela {
namespace {

ExposureCurve typedCurve() {
    CalibrationCurve curve;
    curve.coefficients = {0.001, 0.02, 0.06};
    return *exposureCurve(curve, std::nullopt);
}

// Cases worked by hand from the Poisson and binomial tails.
TEST(Screening, DecisionThresholdAndDetectionLimit) {
    const ExposureCurve curve = typedCurve();
    // mu = 1: P(Y >= 3) = 0.0803, P(Y >= 4) = 0.0190 < 0.05, and P(0) = 0.368 is more
    // probable than either, so no lower tail adds to them.
    const auto known = screeningLimits(curve, 1000, 0.001);
    ASSERT_TRUE(known.has_value()) << known.error();
    EXPECT_EQ(known->decisionThreshold, 3);
    EXPECT_NEAR(known->detectionLimit, 13.361566 / 2, 1e-6); // chi2_inv(0.9; 8) / 2
    EXPECT_EQ(known->doseAtDecisionThreshold, curve.doseAt(4.0 / 1000));
    EXPECT_EQ(known->doseAtDetectionLimit, curve.doseAt(known->detectionLimit / 1000));

    // No background: the first aberration shows an exposure; y_z = -ln(0.1).
    const auto clean = screeningLimits(curve, 500, 0.0);
    ASSERT_TRUE(clean.has_value()) << clean.error();
    EXPECT_EQ(clean->decisionThreshold, 0);
    EXPECT_NEAR(clean->detectionLimit, -std::log(0.1), 1e-12);

    // p = 1/2, y0 = 1: the binomial is symmetric, so the two-sided p-value is
    // 2·P(Bin(y + 1, 1/2) >= y): 0.0703 at y = 7, 0.0391 at 8.
    const auto control = screeningLimits(curve, 1000, ControlSample{1, 1000});
    ASSERT_TRUE(control.has_value()) << control.error();
    EXPECT_EQ(control->decisionThreshold, 7);
    // Without aberrations in the control, 2·(1/2)^y < 0.05 from y = 6.
    const auto cleanControl = screeningLimits(curve, 1000, ControlSample{0, 1000});
    ASSERT_TRUE(cleanControl.has_value()) << cleanControl.error();
    EXPECT_EQ(cleanControl->decisionThreshold, 5);
}

TEST(Screening, RefusesWhatCannotBeTested) {
    const ExposureCurve curve = typedCurve();
    EXPECT_FALSE(screeningLimits(curve, 0, 0.001).has_value());
    EXPECT_FALSE(screeningLimits(curve, 1000, -0.001).has_value());
    EXPECT_FALSE(screeningLimits(curve, 1000, std::nan("")).has_value());
    EXPECT_FALSE(screeningLimits(curve, 1000, ControlSample{3, 0}).has_value());
    // Counts no test reaches are refused as such.
    for (const auto &limits : {screeningLimits(curve, MaxCount, 1e6),
                               screeningLimits(curve, MaxCount, ControlSample{MaxCount, 1})}) {
        ASSERT_FALSE(limits.has_value());
        EXPECT_EQ(limits.error(),
                  "the screening limits are not defined: the counts are too large to be tested");
    }
}

// Two-sided by minimum likelihood, worked out with mpmath from the Poisson and
// binomial probabilities alone. Against 4 in 1000 control cells twice the
// upper tail would give 2 for 50 cells and 4 for 200 (p = 0.0613 for 4 in 200,
// where the probabilities no more probable than 4 add up to 0.030656).
TEST(Screening, TwoSidedMeansMinimumLikelihood) {
    const struct {
        std::int64_t cells, threshold;
    } rows[] = {{20, 1}, {50, 1}, {100, 2}, {200, 3}, {500, 7}, {1000, 12}};
    for (const auto &row : rows) {
        const auto limits = screeningLimits(typedCurve(), row.cells, ControlSample{4, 1000});
        ASSERT_TRUE(limits.has_value()) << limits.error();
        EXPECT_EQ(limits->decisionThreshold, row.threshold) << row.cells << " cells";
    }
}

// The most cells against a small rate: mu = 2^53·1e-12 = 9007.2 expected
// aberrations; y_d = 9193 (p = 0.0506 at 9193, 0.0494 at 9194) and
// y_z = chi2_inv(0.9; 2·9194)/2 = 9317.0942 (mpmath).
TEST(Screening, TheMostCellsAgainstASmallRate) {
    const auto limits = screeningLimits(typedCurve(), MaxCount, 1e-12);
    ASSERT_TRUE(limits.has_value()) << limits.error();
    EXPECT_EQ(limits->decisionThreshold, 9193);
    EXPECT_NEAR(limits->detectionLimit, 9317.094153339207, 1e-8);
    // 1e-9 aberrations per cell are below C: both doses read 0.
    EXPECT_EQ(limits->doseAtDecisionThreshold, 0.0);
    EXPECT_EQ(limits->doseAtDetectionLimit, 0.0);
}

// Exact two-sided p-values (mpmath from the Poisson and binomial probabilities
// alone), each to the digits it is known to. 2 in 1000 against 20 in 1000 is
// far from the control, but below it: not an exposure.
TEST(BackgroundComparison, GivesTheExactTwoSidedPValue) {
    const struct {
        std::int64_t y1, n1;
        std::optional<ControlSample> control; // else the known rate
        double rate, p, tolerance;
        bool above, exposed;
    } rows[] = {
        {13, 1000, ControlSample{1, 1000}, 0, 0.0018310546875, 1e-6 * 0.0018310546875, true, true},
        {4, 200, ControlSample{4, 1000}, 0, 0.030656, 5e-7, true, true},
        {2, 50, ControlSample{4, 1000}, 0, 0.029920, 5e-7, true, true},
        {2, 1000, ControlSample{20, 1000}, 0, 0.000121, 5e-7, false, false},
        {0, 1000, ControlSample{10, 1000}, 0, 0.001953125, 1e-6 * 0.001953125, false, false},
        {1, 1000, ControlSample{1, 1000}, 0, 1, 1e-12, false, false},
        {3, 1000, std::nullopt, 0.001, 0.080301, 5e-7, true, false},
        {5, 1000, std::nullopt, 0.001, 0.0036598, 5e-8, true, true},
        {8, 1000, std::nullopt, 0.001, 1.0249e-5, 5e-10, true, true},
        // Below a Poisson mean of 10 the upper tail adds in; 9 is as
        // probable as the mode 10, and 0 as the mode 1 of a mean of 1.
        {3, 1000, std::nullopt, 0.01, 0.024613664273, 1e-6 * 0.024613664273, false, false},
        {9, 1000, std::nullopt, 0.01, 1, 1e-12, false, false},
        {10, 1000, std::nullopt, 0.01, 1, 1e-12, false, false},
        {0, 1000, std::nullopt, 0.001, 1, 1e-12, false, false},
        // Without any background only the first aberration is news.
        {0, 1000, std::nullopt, 0, 1, 0, false, false},
        {1, 1000, std::nullopt, 0, 0, 0, true, true},
    };
    for (const auto &row : rows) {
        const auto c = row.control ? compareWithBackground(row.y1, row.n1, *row.control)
                                   : compareWithBackground(row.y1, row.n1, row.rate);
        ASSERT_TRUE(c.has_value()) << c.error();
        EXPECT_NEAR(c->pValue, row.p, row.tolerance) << row.y1 << " in " << row.n1;
        EXPECT_EQ(c->aboveBackground, row.above) << row.y1 << " in " << row.n1;
        EXPECT_EQ(c->exposed, row.exposed) << row.y1 << " in " << row.n1;
    }
}

// The decision threshold is the largest count the comparison does not call
// an exposure: the count one above it is one.
TEST(BackgroundComparison, AgreesWithTheDecisionThreshold) {
    const ExposureCurve curve = typedCurve();
    for (const std::int64_t cells : {20, 50, 100, 200, 500, 1000, 12345}) {
        for (const ControlSample control :
             {ControlSample{4, 1000}, ControlSample{0, 300}, ControlSample{37, 5000}}) {
            const auto limits = screeningLimits(curve, cells, control);
            ASSERT_TRUE(limits.has_value()) << limits.error();
            const std::int64_t yd = limits->decisionThreshold;
            EXPECT_FALSE(compareWithBackground(yd, cells, control)->exposed) << cells;
            EXPECT_TRUE(compareWithBackground(yd + 1, cells, control)->exposed) << cells;
        }
        for (const double rate : {0.0, 0.001, 0.0273}) {
            const auto limits = screeningLimits(curve, cells, rate);
            ASSERT_TRUE(limits.has_value()) << limits.error();
            const std::int64_t yd = limits->decisionThreshold;
            EXPECT_FALSE(compareWithBackground(yd, cells, rate)->exposed) << cells;
            EXPECT_TRUE(compareWithBackground(yd + 1, cells, rate)->exposed) << cells;
        }
    }
}

// The yield is compared with the control's exactly: 3 in 3000 is the rate of
// 1 in 1000, however a division rounds it, and (m - 1)/(m - 2) is above
// m/(m - 1) for m = 2^53 by 2^-106, where any quotient rounds the two alike.
TEST(BackgroundComparison, ComparesTheYieldsExactly) {
    EXPECT_FALSE(compareWithBackground(3, 3000, ControlSample{1, 1000})->aboveBackground);
    EXPECT_TRUE(compareWithBackground(4, 3000, ControlSample{1, 1000})->aboveBackground);
    const std::int64_t m = MaxCount;
    EXPECT_TRUE(compareWithBackground(m - 1, m - 2, ControlSample{m, m - 1})->aboveBackground);
    EXPECT_FALSE(compareWithBackground(m, m - 1, ControlSample{m - 1, m - 2})->aboveBackground);
}

TEST(BackgroundComparison, RefusesWhatCannotBeTested) {
    EXPECT_FALSE(compareWithBackground(-1, 1000, 0.001).has_value());
    EXPECT_FALSE(compareWithBackground(1, 0, 0.001).has_value());
    EXPECT_FALSE(compareWithBackground(1, 1000, -0.001).has_value());
    EXPECT_FALSE(compareWithBackground(1, 1000, std::nan("")).has_value());
    EXPECT_FALSE(compareWithBackground(1, 1000, ControlSample{3, 0}).has_value());
    EXPECT_FALSE(compareWithBackground(1, 1000, ControlSample{-3, 1000}).has_value());
    const auto huge = compareWithBackground(1, MaxCount, 1e6);
    ASSERT_FALSE(huge.has_value());
    EXPECT_EQ(huge.error(), "the comparison with the background is not defined: the counts are "
                            "too large to be tested");
}

} // namespace
} // namespace karvela
