// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Partial-body exposure by Dolphin's contaminated Poisson model: a fraction f
// of the scored cells comes from the irradiated part of the body with a yield
// lambda, the others carry no aberration. The dose to the irradiated part is
// read off the curve at lambda; with the lymphocytes' survival D0 follows the
// fraction of the body irradiated, F = f / (f + (1 - f)·e^(-D/D0)). All limits
// are the delta method's at 95%, from the inverse Fisher information of
// (lambda, f) and the curve's covariance.

#include "core/assessment/case_summary.h"
#include "core/assessment/exposure_curve.h"
#include "core/assessment/whole_body.h"
#include "core/common/expected.h"

#include <optional>
#include <string>

namespace karvela {

inline constexpr double DefaultD0 = 2.7; // Gy

struct PartialBodyEstimate {
    double fractionOfCells = 0; // f
    Bounds yield;               // lambda, genome-equivalent for translocations
    Bounds dose;
    Bounds fractionIrradiated; // F, within [0, 1]
    // Why a limit is absent, when one is: lambda at or below the curve's
    // background leaves the dose and F without an upper limit.
    std::optional<std::string> note;
};

// Why there is no estimate when there is none: no distribution, no cell with
// two or more aberrations, a D0 that is not positive, counts too extreme for
// the model. For translocations lambda and f are solved on the painted counts
// and lambda then scaled to the genome, less the background yield.
Expected<PartialBodyEstimate, std::string> estimateDolphin(const ExposureCurve &curve,
                                                           const DosePoint &counts,
                                                           const GenomeScale &scale = {},
                                                           double d0 = DefaultD0);

} // namespace karvela
