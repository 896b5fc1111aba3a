// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A calibration curve Y(D) = C + alpha·D + beta·D² with what is known about
// it: which coefficients were fitted and their covariance, the fit's
// statistics and the dose points it was fitted to. A fit fills in everything;
// a curve read from a file typed by hand may hold the coefficients alone, and
// every other quantity is then absent rather than zero.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvela {

enum class Assay { Dicentric, Translocation, Micronucleus };
enum class Model { LinearQuadratic, Linear };
enum class Family { Poisson, QuasiPoisson, NegativeBinomial };

// The coefficients by index, in this order everywhere (arrays, covariance).
enum Coefficient : int { CoefficientC = 0, CoefficientAlpha = 1, CoefficientBeta = 2 };
inline constexpr int CoefficientCount = 3;

using Coefficients = std::array<double, CoefficientCount>;
using Covariance = std::array<std::array<double, CoefficientCount>, CoefficientCount>;

// One dose point as the curve keeps it; a curve typed by hand may leave any of
// it but the dose out.
struct CurvePoint {
    double dose = 0;
    std::optional<std::int64_t> cells;
    std::optional<std::int64_t> aberrations;
    std::optional<double> yield;
    std::optional<double> fittedYield;
    std::optional<double> dispersionIndex;
    std::optional<double> u;

    bool operator==(const CurvePoint &) const = default;
};

struct CalibrationCurve {
    std::optional<Assay> assay;
    Model model = Model::LinearQuadratic;
    std::optional<Family> family;
    Coefficients coefficients{}; // beta is 0 for a linear curve
    std::array<bool, CoefficientCount> fitted{true, true, true};
    std::array<std::optional<double>, CoefficientCount> standardErrors;
    // Rows and columns of a coefficient that was not fitted are zero.
    std::optional<Covariance> covariance;
    std::optional<double> dispersion; // Pearson chi² / df
    std::optional<double> deviance;
    std::optional<std::int64_t> df;
    std::optional<double> logLikelihood;
    std::optional<double> aic;
    std::optional<double> bic;
    // The negative-binomial size of a curve of that family (Var = m + m²/theta
    // per cell) and its standard error; absent for the Poisson families.
    std::optional<double> theta;
    std::optional<double> thetaStandardError;
    std::vector<CurvePoint> points;
    // Free text for the laboratory's records.
    std::string radiation;
    std::string doseRate;
    std::string laboratory;
    std::string notes;

    bool operator==(const CalibrationCurve &) const = default;
};

// The names the curve file and the command line use: "dicentric",
// "translocation", "micronucleus", "lq", "linear", "poisson", "quasi-poisson",
// "negative-binomial", "C", "alpha", "beta".
std::string_view nameOf(Assay assay);
std::string_view nameOf(Model model);
std::string_view nameOf(Family family);
std::string_view nameOf(Coefficient coefficient);
std::optional<Assay> assayNamed(std::string_view name);
std::optional<Model> modelNamed(std::string_view name);
std::optional<Family> familyNamed(std::string_view name);
std::optional<Coefficient> coefficientNamed(std::string_view name);

// The six distinct values of a covariance, in the order the Case Assessment
// window's fields and --covariance take them: C-C, C-alpha, C-beta,
// alpha-alpha, alpha-beta, beta-beta.
inline constexpr int CovarianceValueCount = 6;
using CovarianceValues = std::array<double, CovarianceValueCount>;

// The symmetric matrix of the six values, as they are: whether a dose can be
// read with it is unusableCovarianceReason's question, asked with the
// coefficients' by unusableCurveReason.
Covariance covarianceOf(const CovarianceValues &values);

// Why a covariance cannot be used with a curve of the model: a value that is
// not finite, or a negative variance of a coefficient the model has. A matrix
// that is not positive semi-definite passes: no band is drawn where it gives
// a negative yield variance (ExposureCurve::negativeYieldVarianceAt).
std::optional<std::string> unusableCovarianceReason(const Covariance &covariance, Model model);

// Why no dose can be read off the curve: a coefficient that is not finite or
// is negative, alpha and beta both 0, or a covariance with a value that is not
// finite or a negative variance. Nothing when a dose can be read off it. A fit
// and every reader of a curve ask the same question, so that whatever a fit
// writes can be used.
std::optional<std::string> unusableCurveReason(const CalibrationCurve &curve);

// The highest dose of the curve's points; none for a curve without points
// (typed coefficients), whose calibrated range is not known.
std::optional<double> highestCalibrationDose(const CalibrationCurve &curve);

// Y(D) on the curve.
double curveYield(const CalibrationCurve &curve, double dose);

// The variance of Y(D) from the covariance: g'·V·g with g = (1, D, D²); none
// without a covariance. Its square root, times a normal or chi quantile, gives
// a confidence band around the curve.
std::optional<double> curveYieldVariance(const CalibrationCurve &curve, double dose);

// The p-value of the Pearson chi-square with df degrees of freedom (the upper
// tail); none when df < 1 or chi² is negative or not finite.
std::optional<double> pearsonPValue(double chiSquare, std::int64_t df);

// The Pearson chi² of a negative-binomial curve against its own variance,
// sum (X - N·m)² / (N·(m + m²/theta)) over its points with m the fitted
// yield; none without theta, or when a point lacks its cells, aberrations or
// fitted yield, or has a fitted yield that is not positive (but for a point
// of dose 0 without aberrations under a background fixed at 0).
std::optional<double> negativeBinomialPearson(const CalibrationCurve &curve);

// The goodness-of-fit p-value of a curve from its dispersion and df (chi² =
// phi·df); none when either is missing. Phi measures the scatter against
// Poisson counts, so a negative-binomial curve is tested with
// negativeBinomialPearson instead.
std::optional<double> goodnessOfFitPValue(const CalibrationCurve &curve);

} // namespace karvela
