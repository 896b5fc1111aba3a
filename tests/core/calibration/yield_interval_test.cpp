// SPDX-License-Identifier: GPL-3.0-or-later
// The error bars of the dose points: the normal approximation to the count,
// a count of 0 taken as 1, and phi of a quasi-Poisson curve only.
#include "core/calibration/yield_interval.h"

#include <gtest/gtest.h>

#include <cmath>

namespace karvela {
namespace {

constexpr double Z = 1.959963984540054;

TEST(YieldInterval, IsTheNormalIntervalOfTheCountWidenedByPhi) {
    struct Row {
        const char *name;
        std::int64_t cells, aberrations;
        double phi;
        double yield, half;
    };
    const Row rows[] = {
        {"a plain count", 1000, 100, 1, 0.1, Z * std::sqrt(100.0) / 1000},
        {"no aberrations: as if one", 5000, 0, 1, 0, Z / 5000},
        {"widened by phi", 400, 36, 4, 0.09, Z * std::sqrt(36.0 * 4) / 400},
        {"a lower limit below 0 stops at 0", 10, 1, 1, 0.1, Z / 10},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto interval = yieldInterval(row.cells, row.aberrations, row.phi);
        ASSERT_TRUE(interval.has_value());
        EXPECT_DOUBLE_EQ(interval->yield, row.yield);
        EXPECT_DOUBLE_EQ(interval->upper, row.yield + row.half);
        EXPECT_DOUBLE_EQ(interval->lower, std::max(0.0, row.yield - row.half));
    }
    EXPECT_FALSE(yieldInterval(0, 0, 1));
    EXPECT_FALSE(yieldInterval(100, -1, 1));
}

TEST(YieldInterval, OnlyAnOverDispersedQuasiPoissonCurveWidensTheBars) {
    CalibrationCurve curve;
    EXPECT_EQ(errorBarDispersion(nullptr), 1.0);
    EXPECT_EQ(errorBarDispersion(&curve), 1.0);
    curve.dispersion = 3.5;
    curve.family = Family::Poisson;
    EXPECT_EQ(errorBarDispersion(&curve), 1.0);
    curve.family = Family::QuasiPoisson;
    EXPECT_EQ(errorBarDispersion(&curve), 3.5);
    curve.dispersion = 0.4; // under-dispersed: the bars do not narrow
    EXPECT_EQ(errorBarDispersion(&curve), 1.0);
    curve.dispersion.reset();
    EXPECT_EQ(errorBarDispersion(&curve), 1.0);
}

} // namespace
} // namespace karvela
