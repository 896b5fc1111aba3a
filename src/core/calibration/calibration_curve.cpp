// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/calibration_curve.h"

#include "core/statistics/boost_roots.h"

#include <boost/math/distributions/chi_squared.hpp>

#include <cmath>
#include <utility>

namespace karvela {

namespace {

// Translates the terms of a calibration curve to and from their names, tells whether doses can be
// read off a curve, and computes its yield, the yield's variance and the p-value of its fit.
// Lookups by name compare against nameOf, so each spelling is kept in one place. The calculations
// do not call unusableCurveReason themselves; a caller that needs a usable curve has to ask it
// first. Optional results are absent when the curve lacks the data they need.
template <typename Enum, std::size_t Count>
std::optional<Enum> named(std::string_view name, const std::array<Enum, Count> &values) {
    for (const Enum value : values) {
        if (nameOf(value) == name)
            return value;
    }
    return std::nullopt;
}

} // namespace

std::string_view nameOf(Assay assay) {
    switch (assay) {
    case Assay::Dicentric:
        return "dicentric";
    case Assay::Translocation:
        return "translocation";
    case Assay::Micronucleus:
        return "micronucleus";
    }
    return "";
}

std::string_view nameOf(Model model) {
    return model == Model::LinearQuadratic ? "lq" : "linear";
}

std::string_view nameOf(Family family) {
    switch (family) {
    case Family::Poisson:
        return "poisson";
    case Family::QuasiPoisson:
        return "quasi-poisson";
    case Family::NegativeBinomial:
        return "negative-binomial";
    }
    return "";
}

std::string_view nameOf(Coefficient coefficient) {
    switch (coefficient) {
    case CoefficientC:
        return "C";
    case CoefficientAlpha:
        return "alpha";
    case CoefficientBeta:
        return "beta";
    }
    return "";
}

std::optional<Assay> assayNamed(std::string_view name) {
    return named(name, std::array{Assay::Dicentric, Assay::Translocation, Assay::Micronucleus});
}

std::optional<Model> modelNamed(std::string_view name) {
    return named(name, std::array{Model::LinearQuadratic, Model::Linear});
}

std::optional<Family> familyNamed(std::string_view name) {
    return named(name, std::array{Family::Poisson, Family::QuasiPoisson, Family::NegativeBinomial});
}

std::optional<Coefficient> coefficientNamed(std::string_view name) {
    return named(name, std::array{CoefficientC, CoefficientAlpha, CoefficientBeta});
}

std::optional<std::string> unusableCurveReason(const CalibrationCurve &curve) {
    const double beta = curve.model == Model::Linear ? 0.0 : curve.coefficients[CoefficientBeta];
    for (const auto &[value, name] :
         {std::pair{curve.coefficients[CoefficientC], "C"},
          std::pair{curve.coefficients[CoefficientAlpha], "alpha"}, std::pair{beta, "beta"}}) {
        if (!std::isfinite(value))
            return std::string("the curve's ") + name + " is not a finite number";
        if (value < 0)
            return std::string("the curve's ") + name + " is negative; a dose is read off a " +
                   "curve that rises with the dose";
    }
    if (curve.coefficients[CoefficientAlpha] == 0 && beta == 0)
        return std::string("the curve's alpha and beta are both 0: it does not rise with the "
                           "dose, so no dose can be read off it");
    if (curve.covariance)
        return unusableCovarianceReason(*curve.covariance, curve.model);
    return std::nullopt;
}

Covariance covarianceOf(const CovarianceValues &values) {
    constexpr int rows[CovarianceValueCount] = {0, 0, 0, 1, 1, 2};
    constexpr int columns[CovarianceValueCount] = {0, 1, 2, 1, 2, 2};
    Covariance covariance{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        covariance[rows[i]][columns[i]] = values[i];
        covariance[columns[i]][rows[i]] = values[i];
    }
    return covariance;
}

std::optional<std::string> unusableCovarianceReason(const Covariance &covariance, Model model) {
    for (int i = 0; i < CoefficientCount; ++i) {
        const bool usedRow = !(model == Model::Linear && i == CoefficientBeta);
        for (int j = 0; j < CoefficientCount; ++j) {
            if (!std::isfinite(covariance[i][j]))
                return std::string("the curve's covariance holds a value that is not finite");
        }
        if (usedRow && covariance[i][i] < 0)
            return std::string("the curve's covariance has a negative variance");
    }
    return std::nullopt;
}

std::optional<double> highestCalibrationDose(const CalibrationCurve &curve) {
    std::optional<double> highest;
    // Doses that are not finite are skipped, since a NaN taken first would never be replaced: no
    // dose compares greater than it. Without a finite dose the result is absent.
    for (const CurvePoint &point : curve.points)
        if (std::isfinite(point.dose) && (!highest || point.dose > *highest))
            highest = point.dose;
    return highest;
}

double curveYield(const CalibrationCurve &curve, double dose) {
    const auto &b = curve.coefficients;
    // Long double makes the products below run in the wider type. With C = 0.001, alpha = 0.02 and
    // beta = 0.06 a dose of 2 gives 0.001 + 0.04 + 0.24 = 0.281.
    const long double d = dose;
    return static_cast<double>(b[CoefficientC] + b[CoefficientAlpha] * d +
                               b[CoefficientBeta] * d * d);
}

std::optional<double> curveYieldVariance(const CalibrationCurve &curve, double dose) {
    if (!curve.covariance)
        return std::nullopt;
    const long double d = dose;
    // The derivatives of the yield by C, alpha and beta. The sum below is g·V·g over the full
    // matrix, so both halves of V must be filled in. At dose 0 only the variance of C remains; at
    // dose 2 the variance of beta counts 16 times.
    const std::array<long double, CoefficientCount> g{1, d, d * d};
    long double v = 0;
    for (int i = 0; i < CoefficientCount; ++i) {
        for (int j = 0; j < CoefficientCount; ++j)
            v += g[i] * (*curve.covariance)[i][j] * g[j];
    }
    return static_cast<double>(v);
}

std::optional<double> pearsonPValue(double chiSquare, std::int64_t df) {
    // The negated comparison also refuses a NaN, and the distribution needs at least one degree of
    // freedom.
    if (df < 1 || !(chiSquare >= 0) || !std::isfinite(chiSquare))
        return std::nullopt;
    const boost::math::chi_squared distribution(static_cast<double>(df));
    // The upper tail is taken through the complement, which keeps very small p-values that 1 - cdf
    // would round to 0. A chi-square of 0 gives 1.
    return boost::math::cdf(boost::math::complement(distribution, chiSquare));
}

std::optional<double> negativeBinomialPearson(const CalibrationCurve &curve) {
    if (!curve.theta || !(*curve.theta > 0) || curve.points.empty())
        return std::nullopt;
    const long double theta = *curve.theta;
    long double chiSquare = 0;
    for (const CurvePoint &point : curve.points) {
        if (!point.cells || !point.aberrations || !point.fittedYield)
            return std::nullopt;
        // A dose 0 under a background fixed at 0: no cell there can differ.
        if (*point.fittedYield == 0 && *point.aberrations == 0)
            continue;
        if (!(*point.fittedYield > 0))
            return std::nullopt;
        const long double n = static_cast<long double>(*point.cells);
        const long double m = *point.fittedYield;
        const long double residual = static_cast<long double>(*point.aberrations) - n * m;
        chiSquare += residual * residual / (n * (m + m * m / theta));
    }
    return static_cast<double>(chiSquare);
}

std::optional<double> goodnessOfFitPValue(const CalibrationCurve &curve) {
    if (curve.family == Family::NegativeBinomial) {
        const std::optional<double> chiSquare = negativeBinomialPearson(curve);
        if (!chiSquare || !curve.df)
            return std::nullopt;
        return pearsonPValue(*chiSquare, *curve.df);
    }
    if (!curve.dispersion || !curve.df)
        return std::nullopt;
    return pearsonPValue(*curve.dispersion * static_cast<double>(*curve.df), *curve.df);
}

} // namespace karvela
