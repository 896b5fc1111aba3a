// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/mixed_field.h"

#include <array>
#include <cmath>
#include <utility>

namespace karvela {

namespace {

constexpr double Z95 = 1.96;

inline constexpr std::string_view NoMixedAberrationNote =
    "no aberration was seen: the gamma, neutron and total doses and their lower limits are 0, "
    "and the delta method has no upper limit of the yield or the doses for a count of 0";
inline constexpr std::string_view BeyondMixedRangeNote =
    "the counts or the curves are beyond what the mixed field method can compute";

double clampedAtZero(long double v) {
    return v > 0 ? static_cast<double>(v) : 0.0;
}

// d/dx of the quadratic's coefficients a and b for one curve's (C, alpha,
// beta), and of c = C - y for its C.
struct CoefficientSlopes {
    long double dc = 0.5L; // each curve is half the background
    long double db = 0;
    long double da = 0;
};

// g'·V·g over one curve's coefficients. A coefficient known exactly adds
// nothing, however steep the dose is in it.
long double quadraticForm(const std::array<long double, CoefficientCount> &g,
                          const Covariance &covariance) {
    long double sum = 0;
    for (int i = 0; i < CoefficientCount; ++i) {
        for (int j = 0; j < CoefficientCount; ++j) {
            if (covariance[i][j] != 0)
                sum += g[i] * covariance[i][j] * g[j];
        }
    }
    return sum;
}

std::array<long double, CoefficientCount> doseSlopes(const CoefficientSlopes &s, long double dg,
                                                     long double denominator) {
    return {-s.dc / denominator, -(dg * s.db) / denominator, -(dg * dg * s.da) / denominator};
}

} // namespace

std::optional<std::string> unusableMixedFieldReason(const MixedField &field) {
    if (!std::isfinite(field.gammaToNeutron) || !(field.gammaToNeutron > 0))
        return std::string("the ratio of the gamma to the neutron dose must be a number above 0");
    if (!std::isfinite(field.beamPhotonFraction) || !(field.beamPhotonFraction >= 0) ||
        !(field.beamPhotonFraction < 1))
        return std::string("the photon fraction of the neutron beam must be a number from 0 up "
                           "to, but not including, 1");
    return std::nullopt;
}

PureNeutronCurve pureNeutronCurve(const ExposureCurve &gamma, const ExposureCurve &neutron,
                                  const MixedField &field) {
    const long double p = field.beamPhotonFraction;
    const long double q = 1 - p;
    PureNeutronCurve pure;
    const long double alpha = (neutron.alpha - p * gamma.alpha) / q;
    const long double beta = (neutron.beta - p * p * gamma.beta) / (q * q);
    pure.alphaHeld = alpha < 0;
    pure.betaHeld = beta < 0;
    pure.alpha = pure.alphaHeld ? 0.0 : static_cast<double>(alpha);
    pure.beta = pure.betaHeld ? 0.0 : static_cast<double>(beta);
    return pure;
}

MixedFieldEstimate estimateMixedField(const ExposureCurve &gamma, const ExposureCurve &neutron,
                                      const MixedField &field, const CaseSummary &summary) {
    MixedFieldEstimate e;
    if (auto reason = unusableMixedFieldReason(field)) {
        e.note = std::move(reason);
        return e;
    }
    if (gamma.g != 1 || neutron.g != 1) {
        e.note = std::string(MixedFieldProtractionNote);
        return e;
    }
    const long double background = (static_cast<long double>(gamma.c) + neutron.c) / 2;
    e.background = static_cast<double>(background);
    e.neutronCurve = pureNeutronCurve(gamma, neutron, field);

    const long double y = summary.yield;
    const long double sdY = yieldStandardError(summary);
    e.yield = {clampedAtZero(y - Z95 * sdY), summary.yield, clampedAtZero(y + Z95 * sdY)};
    const Bounds zero{0.0, 0.0, std::nullopt};
    if (summary.aberrations == 0 || !(y > background)) {
        // Below the background every dose is 0 whatever y is: the slope the
        // delta method needs is not there, and a 0 upper limit would claim no
        // dose. A count of 0 has no spread either, so its yield has no upper
        // limit.
        if (summary.aberrations == 0)
            e.yield.upper.reset();
        e.gammaDose = e.neutronDose = e.totalDose = zero;
        e.note = std::string(summary.aberrations == 0 ? NoMixedAberrationNote
                                                      : MixedFieldBackgroundNote);
        return e;
    }

    const long double r = 1 / static_cast<long double>(field.gammaToNeutron);
    const long double p = field.beamPhotonFraction;
    const long double q = 1 - p;
    const PureNeutronCurve &pure = e.neutronCurve;
    const long double a = gamma.beta + pure.beta * r * r;
    const long double b = gamma.alpha + pure.alpha * r;
    const long double net = y - background; // -c, above 0
    // The root as 2·(y - C)/(b + sqrt(b² + 4a(y - C))): the textbook form
    // subtracts two nearly equal numbers when the quadratic term is small, and
    // this one is the same root with a = 0 as well (a linear gamma curve and
    // no neutron beta).
    const long double dg = 2 * net / (b + std::sqrt(b * b + 4 * a * net));
    const long double denominator = 2 * a * dg + b;

    CoefficientSlopes gammaSlopes;
    CoefficientSlopes neutronSlopes;
    gammaSlopes.db = pure.alphaHeld ? 1 : 1 - p * r / q;
    neutronSlopes.db = pure.alphaHeld ? 0 : r / q;
    gammaSlopes.da = pure.betaHeld ? 1 : 1 - p * p * r * r / (q * q);
    neutronSlopes.da = pure.betaHeld ? 0 : r * r / (q * q);
    const long double dy = 1 / denominator; // dc/dy = -1
    const long double variance =
        quadraticForm(doseSlopes(gammaSlopes, dg, denominator), gamma.covariance) +
        quadraticForm(doseSlopes(neutronSlopes, dg, denominator), neutron.covariance) +
        dy * dy * sdY * sdY;

    const long double dn = r * dg;
    const long double total = (1 + r) * dg;
    if (!std::isfinite(dg) || !std::isfinite(total)) {
        e.note = std::string(BeyondMixedRangeNote);
        return e;
    }
    e.gammaDose.value = static_cast<double>(dg);
    e.neutronDose.value = static_cast<double>(dn);
    e.totalDose.value = static_cast<double>(total);
    if (neutron.fittedCount == 0) {
        e.note = std::string(MixedFieldNeutronCovarianceNote);
        return e;
    }
    // Above the background Var(y) > 0, so anything but a positive finite
    // variance is a number lost to the range, not a dose known exactly.
    if (!std::isfinite(variance) || !(variance > 0)) {
        e.note = std::string(DoseVarianceNote);
        return e;
    }
    // The neutron and total doses are r and 1 + r times the gamma dose, and
    // so are their standard errors.
    const long double sd = std::sqrt(variance);
    const auto limits = [&](Bounds &bounds, long double dose, long double factor) {
        bounds.lower = clampedAtZero(dose - Z95 * factor * sd);
        bounds.upper = clampedAtZero(dose + Z95 * factor * sd);
        if (!std::isfinite(*bounds.upper))
            bounds.upper.reset();
    };
    limits(e.gammaDose, dg, 1);
    limits(e.neutronDose, dn, r);
    limits(e.totalDose, total, 1 + r);
    if (!e.gammaDose.upper || !e.neutronDose.upper || !e.totalDose.upper)
        e.note = std::string(BeyondMixedRangeNote);
    return e;
}

} // namespace karvela
