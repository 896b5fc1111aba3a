// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The error bar of a dose point: the 95% interval of its yield X/N from the
// normal approximation to the count X (a count of 0 taken as 1, so that a
// point without aberrations still shows its uncertainty), widened by the
// dispersion phi of a quasi-Poisson curve, whose standard errors are widened
// alike.

#include "core/calibration/calibration_curve.h"

#include <cstdint>
#include <optional>

namespace karvela {

struct YieldInterval {
    double yield = 0;
    double lower = 0; // never below 0
    double upper = 0;
    bool operator==(const YieldInterval &) const = default;
};

// phi of a quasi-Poisson curve, at least 1; 1 for a Poisson curve, a curve
// without a family or without a dispersion, and for no curve.
double errorBarDispersion(const CalibrationCurve *curve);

// None for no cells (N < 1) or a negative count.
std::optional<YieldInterval> yieldInterval(std::int64_t cells, std::int64_t aberrations,
                                           double phi);

} // namespace karvela
