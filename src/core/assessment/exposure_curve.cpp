// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/exposure_curve.h"

#include "core/dose/dose_curve.h"

#include <array>
#include <cmath>
#include <utility>

namespace karvela {

double ExposureCurve::yieldAt(double dose) const {
    const long double d = dose;
    return static_cast<double>(c + alpha * d + static_cast<long double>(beta) * g * d * d);
}

namespace {

// The terms grad[i]·V[i][j]·grad[j] of g'·V·g, g = (1, D, G·D²), in the order
// of loops over i and j; grad[0] = 1 is left out of its products (exact).
std::array<long double, 9> varianceTerms(const ExposureCurve &curve, double dose) {
    const long double d = dose;
    const long double d2 = static_cast<long double>(curve.g) * d * d;
    const auto cov = [&curve](int i, int j) {
        return static_cast<long double>(curve.covariance[i][j]);
    };
    return {cov(0, 0),      cov(0, 1) * d,      cov(0, 2) * d2,
            d * cov(1, 0),  d * cov(1, 1) * d,  d * cov(1, 2) * d2,
            d2 * cov(2, 0), d2 * cov(2, 1) * d, d2 * cov(2, 2) * d2};
}

// Their sum, added in that order. The root finders take it dozens of times a
// case: written out, it costs a third of the loops it replaces, with their
// rounding.
long double varianceSum(const ExposureCurve &curve, double dose) {
    const std::array<long double, 9> t = varianceTerms(curve, dose);
    return t[0] + t[1] + t[2] + t[3] + t[4] + t[5] + t[6] + t[7] + t[8];
}

} // namespace

double ExposureCurve::yieldVarianceAt(double dose) const {
    const long double v = varianceSum(*this, dose);
    return v > 0 ? static_cast<double>(v) : 0.0;
}

bool ExposureCurve::negativeYieldVarianceAt(double dose) const {
    const long double v = varianceSum(*this, dose);
    // Not below 0 is not below -1e-12 times any size: the size is summed only
    // for a sum that might be.
    if (!(v < 0))
        return false;
    long double size = 0;
    for (const long double term : varianceTerms(*this, dose))
        size += std::fabs(term);
    // A fitted covariance is nearly singular (alpha and beta correlate
    // closely), so its sum may round a little below 0.
    return v < -1e-12L * size;
}

double ExposureCurve::doseAt(double yield) const {
    if (beta > 0)
        return DoseFromYield(alpha, beta, c, g, yield);
    if (!(yield > c))
        return 0.0;
    return static_cast<double>((static_cast<long double>(yield) - c) / alpha);
}

std::array<long double, 4> ExposureCurve::doseGradient(double yield) const {
    if (!(yield > c))
        return {0, 0, 0, 0};
    const long double net = static_cast<long double>(yield) - c;
    const long double a = alpha;
    if (beta > 0) {
        // From C + alpha·D + beta·G·D² = y: dD/dy = 1/Q with Q = alpha + 2·beta·G·D
        // = sqrt(alpha² + 4·beta·G·(y - C)), and each coefficient's derivative
        // is minus its term's derivative over Q. Written as differences of the
        // root's terms they cancel once beta·G·(y - C) is small against alpha²
        // (a protraction of 1e19 h took the alpha term out of the variance).
        const long double bg = static_cast<long double>(beta) * g;
        const long double q = std::sqrt(a * a + 4.0L * bg * net);
        const long double d = doseAt(yield);
        return {-1.0L / q, -d / q, -static_cast<long double>(g) * d * d / q, 1.0L / q};
    }
    return {-1.0L / a, -net / (a * a), 0.0L, 1.0L / a};
}

long double ExposureCurve::doseVarianceAt(double yield, long double yieldVariance) const {
    return doseVarianceAt(doseGradient(yield), yieldVariance);
}

long double ExposureCurve::doseVarianceAt(const std::array<long double, 4> &h,
                                          long double yieldVariance) const {
    long double variance = h[3] * h[3] * yieldVariance;
    for (int i = 0; i < CoefficientCount; ++i) {
        for (int j = 0; j < CoefficientCount; ++j) {
            // A coefficient known exactly adds nothing, however steep D is in it.
            if (covariance[i][j] != 0)
                variance += h[i] * covariance[i][j] * h[j];
        }
    }
    return variance;
}

Expected<ExposureCurve, std::string> exposureCurve(const CalibrationCurve &curve,
                                                   std::optional<Protraction> protraction) {
    ExposureCurve out;
    out.c = curve.coefficients[CoefficientC];
    out.alpha = curve.coefficients[CoefficientAlpha];
    out.beta = curve.model == Model::Linear ? 0.0 : curve.coefficients[CoefficientBeta];
    if (auto reason = unusableCurveReason(curve))
        return *reason;
    if (curve.covariance) {
        for (int i = 0; i < CoefficientCount; ++i) {
            for (int j = 0; j < CoefficientCount; ++j) {
                const bool used = !(curve.model == Model::Linear &&
                                    (i == CoefficientBeta || j == CoefficientBeta));
                out.covariance[i][j] = used ? (*curve.covariance)[i][j] : 0.0;
            }
        }
        for (int i = 0; i < CoefficientCount; ++i) {
            const bool used = !(curve.model == Model::Linear && i == CoefficientBeta);
            if (used && curve.fitted[i])
                ++out.fittedCount;
        }
    }
    if (protraction) {
        const double t = protraction->time;
        const double t0 = protraction->time0;
        if (!std::isfinite(t) || !(t > 0))
            return std::string("the exposure time must be a positive number of hours");
        if (!std::isfinite(t0) || !(t0 > 0))
            return std::string("the time t0 must be a positive number of hours");
        out.g = ProtractionFactor(t, t0);
        if (!std::isfinite(out.g) || !(out.g > 0))
            return std::string("the exposure time is too long against t0 for a protraction "
                               "factor to be computed");
    }
    return out;
}

} // namespace karvela
