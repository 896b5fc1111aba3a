// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The chart of a calibration: the fitted curve over its dose points with its
// 95% confidence band, and the yield measured at each point with its 95%
// interval, so that a reader sees at a glance how well the curve follows the
// counts. The Calibration window shows it and the fit report prints it.

#include "core/calibration/calibration_curve.h"
#include "core/calibration/dose_point.h"
#include "core/chart/chart.h"

#include <string>
#include <vector>

namespace karvela {

// The curve from 0 to a little beyond its highest dose point (5 Gy without
// points), its 95% band where it has a covariance, and a marker at the yield
// X/N of every point that holds its counts, with its error bar
// (yieldInterval(), widened by the curve's phi), or at its yield alone, for a
// curve file that keeps only that.
Chart fitChart(const CalibrationCurve &curve, const std::string &yieldTitle, char separator);

// The dose points before there is a curve: their yields with error bars,
// on the axes a curve through them would have.
Chart dosePointsChart(const std::vector<DosePoint> &points, const std::string &yieldTitle,
                      char separator);

// The yield axis' title for the curve's assay: "Dicentrics per cell" unless
// it is a translocation curve.
std::string fitChartYieldTitle(std::optional<Assay> assay);

} // namespace karvela
