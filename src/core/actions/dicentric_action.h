// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Calculate" and "Plotting..." of the dicentric page. The yield is used as
// it is: F = n/N, with no conversion factor.

#include "core/actions/page_action.h"
#include "core/dose/yield_limits.h"

#include <cstdint>
#include <vector>

namespace karvela {

// What the dicentric page keeps of its last calculation.
struct DicentricState {
    std::int32_t aberrations = 0;
    std::int32_t cells = 0;
    double beta = 0;
    double alpha = 0;
    double background = 0; // A
    double time = 0;       // t and t0 of the last protracted calculation
    double time0 = 0;
    double g = 0; // protraction factor; 1 for acute exposure
    Triple yield{};
    Triple dose{};
};

struct DicentricCalculation {
    std::vector<ActionStep> steps;
    Outcome outcome = Outcome::Stopped;
    DicentricState state; // the page state afterwards
};

// Every number is read before anything changes, so that a text that is no
// number stops the action with its warning and leaves the fields, the labels
// and the state as they were. A refusal zeroes F and the doses and writes "0"
// into the dose labels; the yield labels and limits keep the last results.
DicentricCalculation decideDicentricCalculate(const PageFields &fields,
                                              const DicentricState &before, char separator);

// The checks of "Plotting...". It neither recomputes nor reads beta, A, t or
// t0: it draws the stored results, and nothing while all three doses are 0.
PlottingDecision decideDicentricPlotting(const PageFields &fields, const Triple &storedDoses);

} // namespace karvela
