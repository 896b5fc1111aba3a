// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Bayesian dose of a whole-body case (Higueras et al. 2015): the posterior
// density of the dose D given X aberrations in N cells,
//   p(D | X) proportional to P(X | D)·pi(D),
// on an exposure curve Y(D) = C + alpha·D + beta·G·D² (G < 1 for a protracted
// exposure). With the curve's covariance the yield at D is uncertain, with
// mean f(D) and variance s²(D) = g'·V·g; a gamma-distributed yield under a
// Poisson count makes X negative binomial, so the curve's own uncertainty
// widens the posterior. Without a covariance (typed coefficients) X is plain
// Poisson with mean N·f(D). The posterior is summarised by its mode, mean and
// sd, its 95% highest-posterior-density interval and the probabilities of
// dose bands. The integrals are adaptive Gauss-Kronrod ones over the doses
// where the density is above e^-80 of its maximum (what lies beyond weighs
// less than 1e-34), each band to 1e-10 of its own probability, so that even a
// probability of 1e-22 is right to its digits. (A count in the millions has a
// log density whose rounding alone is about 1e-8; its integrals are taken to
// that.)

#include "core/assessment/bayes_prior.h"
#include "core/assessment/exposure_curve.h"
#include "core/common/expected.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karvela {

// ln P(X | D) with every constant (ln X! included):
//   s² > 0: X ln(N f) - ln X! - (r + X) ln(1 + N s²/f) + sum_{j<X} ln(1 + j s²/f²),
//           r = f²/s², written so that nothing cancels however small s² is;
//   s² = 0: X ln(N f) - N f - ln X!.
// f(D) <= 0 (a curve through the origin, at D = 0): 0 for X = 0, otherwise
// minus infinity. Requires cells >= 1 and aberrations >= 0.
double bayesLogLikelihood(const ExposureCurve &curve, std::int64_t cells, std::int64_t aberrations,
                          double dose);

// The probability that the dose lies in [lower, upper); upper is absent for
// the last band, which is open.
struct DoseBandProbability {
    double lower = 0;
    std::optional<double> upper;
    double probability = 0;

    bool operator==(const DoseBandProbability &) const = default;
};

struct BayesDoseEstimate {
    // In words, for a result's heading: the likelihood and the prior, e.g.
    // "Bayesian posterior, negative-binomial likelihood with the curve's
    // uncertainty, prior uniform on [0, 10] Gy".
    std::string method;
    bool curveUncertainty = false; // negative binomial; false: plain Poisson
    // Gy: the posterior's global maximum (it may be a bound of the prior, or
    // 0), its mean and its standard deviation.
    double mode = 0;
    double mean = 0;
    double sd = 0;
    // The 95% highest-posterior-density interval {D : p(D) >= k} of mass
    // 0.95; an end is the prior's bound (LOW, 0, HIGH) when the density is
    // still above k there. Absent, with a note, when that set is not one
    // interval.
    std::optional<double> hpdLower;
    std::optional<double> hpdUpper;
    // [0, B1), [B1, B2), ..., [Bn, inf): one more than the edges; they sum to
    // 1. A band the prior excludes, or wholly where the density is below e^-80
    // of its maximum, has exactly 0.
    std::vector<DoseBandProbability> bands;
    // What a reader must know about the numbers: no covariance, a mode or an
    // interval end held at the prior's bound, and the like.
    std::vector<std::string> notes;
};

// The posterior's summary for X aberrations in N cells, or why there is none,
// in words: cells < 1 or aberrations < 0, an invalid prior or band edges
// (invalidPrior, invalidDoseBands: their messages), a likelihood that is zero
// at every dose the prior allows, counts or a curve too extreme for the
// density to be computed, or integrals that do not converge (a tail too long
// for the prior's range). The curve is as exposureCurve gives it: its G and
// its covariance are used; an all-zero covariance means none (Poisson). The
// counts are the aberrations as scored, X and N of the case (dicentrics; a
// genome-equivalent translocation count is not an integer count and is not
// taken here). Safe to call from several threads at once.
Expected<BayesDoseEstimate, std::string>
estimateBayesDose(const ExposureCurve &curve, std::int64_t cells, std::int64_t aberrations,
                  const BayesPrior &prior = defaultBayesPrior(),
                  const std::vector<double> &bandEdges = defaultDoseBands());

} // namespace karvela
