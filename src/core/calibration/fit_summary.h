// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a person reads about a curve, fitted or opened: the model, the family
// and the dispersion, each coefficient with its standard error, the
// covariance, the fit's statistics, the points whose counts fail the
// dispersion test, and what the fit asks to be read with. The summary is
// data; the window words it with Greek names and units, the command line in
// plain ASCII, and both read the same numbers off the same decisions.

#include "core/calibration/calibration_curve.h"
#include "core/calibration/curve_fit.h"

#include <optional>
#include <string>
#include <vector>

namespace karvela {

struct SummaryCoefficient {
    Coefficient name;
    double value = 0;
    bool fitted = true;
    std::optional<double> standardError;
    bool operator==(const SummaryCoefficient &) const = default;
};

// A dose point whose u lies beyond DispersionTestLimit.
struct DispersionFlag {
    double dose = 0;
    double u = 0;
    bool operator==(const DispersionFlag &) const = default;
};

struct FitSummary {
    Model model = Model::LinearQuadratic;
    std::optional<Family> family;
    std::optional<double> dispersion;
    std::optional<Assay> assay;
    // C and alpha, and beta for the linear-quadratic model.
    std::vector<SummaryCoefficient> coefficients;
    // Of the coefficients above, row by row; none without a covariance.
    std::vector<std::vector<double>> covariance;
    std::optional<double> deviance;
    std::optional<std::int64_t> df;
    std::optional<double> pValue;
    std::optional<double> logLikelihood;
    std::optional<double> aic;
    std::optional<double> bic;
    // The negative-binomial size and its standard error.
    std::optional<double> theta;
    std::optional<double> thetaStandardError;
    // Whether some point had a finite u to test, and those that failed.
    bool dispersionTested = false;
    std::vector<DispersionFlag> overDispersed;
    std::vector<std::string> warnings;
    bool operator==(const FitSummary &) const = default;
};

// A curve typed by hand has no statistics: they stay absent rather than zero.
FitSummary fitSummary(const CalibrationCurve &curve, std::optional<double> pValue,
                      const std::vector<FitWarning> &warnings);

// The window's wording: one line per entry, α and β with their units, in the
// user's notation; a number that is not finite reads "not defined", and an
// absent statistic leaves its line out.
std::vector<std::string> fitSummaryLines(const FitSummary &summary, char separator);

// The command line's wording after a fit written with -o: plain ASCII with a
// decimal point and six significant digits ("alpha", "se", "phi"), each line
// ending in a line feed.
std::string commandLineSummary(const FitSummary &summary);

} // namespace karvela
