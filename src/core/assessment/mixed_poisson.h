// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A heterogeneous exposure by the two-component mixed Poisson model: a
// fraction w of the scored cells comes from the part of the body with the
// higher dose (yield l1), the rest from the part with the lower one (yield
// l2 < l1). Where Dolphin's model leaves the shielded part without any
// aberration, this one lets it have a dose of its own, as for a person
// shielded on one side. (w, l1, l2) are fitted by maximum likelihood; both
// doses are read off the curve and the fraction of the body irradiated at D1
// follows with the lymphocytes' survival D0, all with the delta method's 95%
// limits over the curve's covariance and that of the fit.

#include "core/assessment/case_summary.h"
#include "core/assessment/exposure_curve.h"
#include "core/assessment/partial_body.h"
#include "core/assessment/whole_body.h"
#include "core/calibration/dose_point.h"
#include "core/common/expected.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karvela {

// Of (w, l1, l2), in that order.
using MixtureCovariance = std::array<std::array<double, 3>, 3>;

// The maximum of the likelihood inside 0 < w < 1, l1 > l2 > 0, on the counts
// as scored (painted ones for translocations).
struct MixedPoissonFit {
    double w = 0;
    double l1 = 0;
    double l2 = 0;
    MixtureCovariance covariance{}; // the inverse of the observed information
    double logLikelihood = 0;       // sum C_k ln P(k), k! included
};

// The fit of C0, C1, ... Ck, or why it does not exist: no cell with two or
// more aberrations; counts that are not over-dispersed (one Poisson count is
// then the maximum); a maximum on the boundary, at l2 = 0 where Dolphin's
// partial-body estimate is the answer or at one Poisson count; an observed
// information that is not positive definite.
Expected<MixedPoissonFit, std::string>
fitMixedPoisson(const std::vector<std::int64_t> &distribution);

struct MixedPoissonEstimate {
    double fractionOfCells = 0; // w
    // l1 and l2 with their limits, genome-equivalent for translocations.
    Bounds yield1;
    Bounds yield2;
    Bounds dose1;
    Bounds dose2;
    Bounds fractionIrradiated; // F1 at D1, within [0, 1]
    // Of (w, l1, l2), the yields' rows and columns genome-equivalent.
    MixtureCovariance covariance{};
    double logLikelihood = 0; // of the fit to the counts as scored
    // Why a limit is absent, when one is: a yield at or below the curve's
    // background leaves its dose, and F1, without an upper limit.
    std::optional<std::string> note;
};

// The estimate of a case, or why there is none (those of fitMixedPoisson, no
// distribution, a D0 that is not positive, counts too extreme for the model).
// For translocations the mixture is fitted to the painted counts; l1, l2 are
// then scaled to the genome less the background yield, as Dolphin's lambda
// is, and w stays as it is.
Expected<MixedPoissonEstimate, std::string> estimateMixedPoisson(const ExposureCurve &curve,
                                                                 const DosePoint &counts,
                                                                 const GenomeScale &scale = {},
                                                                 double d0 = DefaultD0);

} // namespace karvela
