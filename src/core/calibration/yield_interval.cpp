// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/yield_interval.h"

#include <algorithm>
#include <cmath>

namespace karvela {

namespace {

constexpr double NormalQuantile95 = 1.959963984540054;

} // namespace

double errorBarDispersion(const CalibrationCurve *curve) {
    if (!curve || curve->family != Family::QuasiPoisson || !curve->dispersion)
        return 1.0;
    return std::max(1.0, *curve->dispersion);
}

std::optional<YieldInterval> yieldInterval(std::int64_t cells, std::int64_t aberrations,
                                           double phi) {
    if (cells < 1 || aberrations < 0)
        return std::nullopt;
    const double n = static_cast<double>(cells);
    const double x = static_cast<double>(aberrations);
    const double yield = x / n;
    const double half = NormalQuantile95 * std::sqrt(std::max(x, 1.0) * phi) / n;
    return YieldInterval{yield, std::max(0.0, yield - half), yield + half};
}

} // namespace karvela
