// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The chart of a fitted calibration curve: the curve over its dose points
// with its 95% confidence band, and the yield measured at each point, so that
// a reader sees at a glance how well the curve follows the counts.

#include "core/calibration/calibration_curve.h"
#include "core/chart/chart.h"

#include <string>

namespace karvela {

// The curve from 0 to a little beyond its highest dose point (5 Gy without
// points), its 95% band where it has a covariance, and a marker at the yield
// X/N of every point that holds its counts (or its yield, for a curve file
// that keeps only that).
Chart fitChart(const CalibrationCurve &curve, const std::string &yieldTitle, char separator);

} // namespace karvela
