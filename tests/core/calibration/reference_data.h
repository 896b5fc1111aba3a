// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dose points the calibration tests share, and how their errors print.

#include "core/calibration/dose_point.h"
#include "core/common/file_error.h"

#include <ostream>
#include <vector>

namespace karvela {

inline void PrintTo(const FileError &error, std::ostream *os) {
    *os << error.text();
}

} // namespace karvela

namespace karvela::testing {

// Barquinero et al. (1995), 60Co gamma rays: cells with 0..5 dicentrics at
// eleven doses.
inline std::vector<DosePoint> barquineroPoints() {
    return {
        pointFromDistribution(0, {4992, 8, 0, 0, 0, 0}),
        pointFromDistribution(0.1, {4988, 14, 0, 0, 0, 0}),
        pointFromDistribution(0.25, {1987, 20, 1, 0, 0, 0}),
        pointFromDistribution(0.5, {1947, 55, 0, 0, 0, 0}),
        pointFromDistribution(0.75, {1736, 92, 4, 0, 0, 0}),
        pointFromDistribution(1, {1064, 99, 5, 0, 0, 0}),
        pointFromDistribution(1.5, {474, 76, 12, 0, 0, 0}),
        pointFromDistribution(2, {251, 63, 17, 2, 0, 0}),
        pointFromDistribution(3, {104, 72, 15, 2, 0, 0}),
        pointFromDistribution(4, {35, 41, 21, 4, 2, 0}),
        pointFromDistribution(5, {11, 19, 11, 9, 6, 3}),
    };
}

} // namespace karvela::testing
