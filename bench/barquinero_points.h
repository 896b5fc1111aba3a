// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The counts the fit benchmarks take: Barquinero et al. (1995), 60Co gamma
// rays, cells with 0..5 dicentrics at eleven doses (barely over-dispersed:
// the negative binomial's theta is 45.9, its profile very flat).

#include "core/calibration/dose_point.h"

#include <vector>

namespace karvela::bench {

inline std::vector<DosePoint> barquineroPoints() {
    return {pointFromDistribution(0, {4992, 8, 0, 0, 0, 0}),
            pointFromDistribution(0.1, {4988, 14, 0, 0, 0, 0}),
            pointFromDistribution(0.25, {1987, 20, 1, 0, 0, 0}),
            pointFromDistribution(0.5, {1947, 55, 0, 0, 0, 0}),
            pointFromDistribution(0.75, {1736, 92, 4, 0, 0, 0}),
            pointFromDistribution(1, {1064, 99, 5, 0, 0, 0}),
            pointFromDistribution(1.5, {474, 76, 12, 0, 0, 0}),
            pointFromDistribution(2, {251, 63, 17, 2, 0, 0}),
            pointFromDistribution(3, {104, 72, 15, 2, 0, 0}),
            pointFromDistribution(4, {35, 41, 21, 4, 2, 0}),
            pointFromDistribution(5, {11, 19, 11, 9, 6, 3})};
}

} // namespace karvela::bench
