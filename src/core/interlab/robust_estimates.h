// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The robust mean and standard deviation of one result per laboratory, as
// ISO 13528 computes them for a proficiency test: Algorithm A (Huber's
// winsorised mean and sd, started from the median and the scaled MAD) and the
// Q method's sd with Hampel's redescending mean. Both are exact for the data:
// Algorithm A iterates to the limit of double precision rather than to the
// standard's third significant figure, the Q method's piecewise-linear G1 is
// inverted in closed form and every root of Hampel's piecewise-linear
// equation is found, so two programs that follow the standard give the same
// digits.

#include "core/common/expected.h"

#include <span>
#include <string>

namespace karvela {

struct AlgorithmAEstimate {
    double mean = 0;       // x*
    double sd = 0;         // s*
    int iterations = 0;    // winsorisations until x* and s* stood still
    int winsorised = 0;    // results pulled in to x* -+ 1.5 s* at the end
    bool converged = true; // false when the iteration limit ended it
};

struct QHampelEstimate {
    double mean = 0;         // x*, Hampel's
    double sd = 0;           // s*, the Q method's
    int roots = 0;           // roots of Hampel's equation found
    bool medianTaken = true; // no single nearest root: x* is the median
};

double medianOf(std::span<const double> values);

// At least two results; an error, in words, when s* is not defined.
Expected<AlgorithmAEstimate, std::string> algorithmA(std::span<const double> results);

// s* of the Q method alone.
Expected<double, std::string> qMethodSd(std::span<const double> results);

// Hampel's x* for the results with the sd s > 0.
QHampelEstimate hampelMean(std::span<const double> results, double s);

// The Q method's s* and Hampel's x* on it.
Expected<QHampelEstimate, std::string> qHampel(std::span<const double> results);

} // namespace karvela
