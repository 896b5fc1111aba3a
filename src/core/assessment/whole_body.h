// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whole-body dose of a case with two-sided 95% limits, by one of five methods:
//   normal        the pages' own: n/N -/+ 1.96·sqrt(n)/N, each read off the curve;
//   exact-poisson Garwood's exact 95% limits of X, read off the curve;
//   merkle-83     Garwood's 83% limits of X against the curve's 83% band;
//   merkle-95     the same with 95% for both (neither has limits without the
//                 curve's covariance);
//   delta         D -/+ 1.96·sd_D, sd_D from the curve's covariance and Var(y).
// A sixth, bayes, is the posterior of bayes_dose.h: it needs a prior and dose
// bands, which assessCase (case_assessment.h) takes from the plan.

#include "core/assessment/case_summary.h"
#include "core/assessment/exposure_curve.h"

#include <optional>
#include <string>
#include <string_view>

namespace karvela {

enum class Method { Normal, ExactPoisson, Merkle83, Merkle95, Delta, Bayes };

// "normal", "exact-poisson", "merkle-83", "merkle-95", "delta", "bayes".
std::string_view nameOf(Method method);
std::optional<Method> methodNamed(std::string_view name);

// A value with its limits; a part that is not defined is absent.
struct Bounds {
    std::optional<double> lower;
    std::optional<double> value;
    std::optional<double> upper;

    bool operator==(const Bounds &) const = default;
};

struct DoseEstimate {
    Method method = Method::Normal;
    Bounds yield;
    Bounds dose;
    // Why a part is absent, when one is.
    std::optional<std::string> note;
};

// Why the normal approximation leaves out a limit. At or below the curve's
// background the dose and its lower limit are 0 while the delta method has no
// upper limit; with no aberration at all the normal approximation's interval
// has no width, so it has no upper limit of the yield either. Both point to
// the exact limits, which do have one. Dolphin's estimate says the same.
inline constexpr std::string_view AtBackgroundNote =
    "the yield is not above the curve's background C: the dose and its lower limit are 0, and "
    "the delta method has no upper dose limit; take the upper limit of exact-poisson or merkle";
inline constexpr std::string_view NoAberrationNote =
    "no aberration was seen: the dose and its lower limit are 0, and the normal approximation "
    "has no upper limit for a count of 0; take the upper limit of exact-poisson or merkle";
inline constexpr std::string_view DoseVarianceNote =
    "the variance of the dose is not a positive number (the curve, its covariance or the counts "
    "are too extreme for it), so the delta method has no dose limits here";

// Merkle's limits combine the count's interval with the curve's band; typed
// coefficients have no covariance, so there is no band, and the count's 83%
// interval alone would pass for a 95% one (on 120 in 500 cells it is narrower
// than the exact Poisson 95% interval).
inline constexpr std::string_view NoCovarianceNote =
    "the curve has no covariance (typed coefficients), and Merkle's limits need it: the count's "
    "interval alone is not a 95% interval, so there are no limits; take exact-poisson, or give "
    "the covariance";

inline constexpr std::string_view NegativeBandNote =
    "the curve's covariance gives the yield a negative variance (it is no covariance), so the "
    "curve has no confidence band to read the dose limits off";

// Garwood's exact Poisson limits of a count at the two-sided level 1 - a:
// chi2_inv(a/2; 2X)/2 (0 for X = 0) and chi2_inv(1 - a/2; 2X + 2)/2.
struct CountLimits {
    double lower;
    double upper;
};
CountLimits garwoodLimits(double count, double a);

// Requires summary and scale to belong to counts (summarizeCase(counts, scale)).
// Method::Bayes gives no dose here, only a note: its prior is the plan's.
DoseEstimate estimateWholeBody(const ExposureCurve &curve, const DosePoint &counts,
                               const CaseSummary &summary, const GenomeScale &scale, Method method);

// The curve's yield and its standard error sqrt(g'·V·g) at a dose, and whether
// g'·V·g is negative there (ExposureCurve::negativeYieldVarianceAt).
struct BandPoint {
    double yield = 0;
    double standardError = 0;
    bool negativeVariance = false;
};

// What the methods of one case read off the curve alike, computed once for
// them all: the dose at the case's yield, which all but the normal method
// read, and the curve at 0 and at that dose, where both of Merkle's levels
// start their bands (filled by the first that needs them).
struct CaseReading {
    double doseAtYield = 0;
    std::optional<BandPoint> atZero;
    std::optional<BandPoint> atDose;
};
CaseReading caseReading(const ExposureCurve &curve, const CaseSummary &summary);

// The same for a caller that asks for several methods of one case, all with
// the one reading of it.
DoseEstimate estimateWholeBody(const ExposureCurve &curve, const DosePoint &counts,
                               const CaseSummary &summary, const GenomeScale &scale, Method method,
                               CaseReading &reading);

} // namespace karvela
