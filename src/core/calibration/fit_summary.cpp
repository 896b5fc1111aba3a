// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/fit_summary.h"

#include "core/calibration/dose_point.h"
#include "core/text/number_text.h"

#include <cmath>

namespace karvela {

namespace {

// Turns a calibration curve into lines of text in a fixed order: model, coefficients, covariance,
// statistics, dispersion test, warnings. Optional values are checked before they are read, and a
// missing one takes its line, or its part of a line, away with it. The curve's reals pass through
// number(), so the code that builds the lines need not test whether they are finite before writing
// them.
constexpr int Digits = 6;

std::string number(double value, char separator) {
    return std::isfinite(value) ? significantText(value, Digits, separator) : "not defined";
}

// Both tables run in the order of the curve's coefficients, since one index picks the symbol, the
// unit and the value.
const char *const CoefficientSymbols[CoefficientCount] = {"C", "\u03b1", "\u03b2"};
const char *const CoefficientUnits[CoefficientCount] = {"per cell", "per Gy", "per Gy\u00b2"};

} // namespace

std::vector<std::string> fitSummaryLines(const CalibrationCurve &c, std::optional<double> pValue,
                                         const std::vector<FitWarning> &warnings, char separator) {
    const auto text = [separator](double value) { return number(value, separator); };
    std::vector<std::string> lines;
    std::string model = c.model == Model::Linear
                            ? "Linear, Y = C + \u03b1D"
                            : "Linear-quadratic, Y = C + \u03b1D + \u03b2D\u00b2";
    if (c.family)
        model += *c.family == Family::QuasiPoisson ? ", quasi-Poisson" : ", Poisson";
    if (c.dispersion)
        model += ", dispersion \u03c6 = " + text(*c.dispersion);
    if (c.assay)
        model += *c.assay == Assay::Translocation ? " (translocations)" : " (dicentrics)";
    lines.push_back(model);

    // A linear curve shows two coefficients, and the same count bounds the covariance's names,
    // rows and columns, so that these stay in step.
    const int shown = c.model == Model::Linear ? 2 : 3;
    for (int i = 0; i < shown; ++i) {
        const auto k = static_cast<std::size_t>(i);
        std::string line = std::string(CoefficientSymbols[i]) + " = " + text(c.coefficients[k]);
        // A fixed coefficient is marked as such even if an error is stored for it; a fitted one
        // without an error shows its value alone.
        if (!c.fitted[k])
            line += " (fixed)";
        else if (c.standardErrors[k])
            line += " \u00b1 " + text(*c.standardErrors[k]) + " (SE)";
        lines.push_back(line + " " + CoefficientUnits[i]);
    }
    if (c.covariance) {
        std::string names = "Covariance (C";
        for (int i = 1; i < shown; ++i)
            names += std::string(", ") + CoefficientSymbols[i];
        lines.push_back(names + "):");
        for (int i = 0; i < shown; ++i) {
            std::string row = " ";
            for (int j = 0; j < shown; ++j) {
                std::string cell =
                    text((*c.covariance)[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
                // Right-aligns the cell in 13 chars: a cell of 7 gets 6 spaces before it. One of
                // 13 or more gets a single space, which keeps the columns apart and the unsigned
                // subtraction from wrapping round.
                row += std::string(cell.size() < 13 ? 13 - cell.size() : 1, ' ') + cell;
            }
            lines.push_back(row);
        }
    }
    // The p-value joins the deviance when that and its df are both there; otherwise it gets a line
    // of its own.
    if (c.deviance && c.df) {
        std::string line = "Deviance " + text(*c.deviance) + " on " + integerText(*c.df) + " df";
        if (pValue)
            line += ", goodness of fit (Pearson \u03c7\u00b2) p = " + text(*pValue);
        lines.push_back(line);
    } else if (pValue) {
        lines.push_back("Goodness of fit (Pearson \u03c7\u00b2) p = " + text(*pValue));
    }
    // Collected first, so that commas fall only between the statistics that exist.
    std::vector<std::string> statistics;
    if (c.logLikelihood)
        statistics.push_back("Log-likelihood " + text(*c.logLikelihood));
    if (c.aic)
        statistics.push_back("AIC " + text(*c.aic));
    if (c.bic)
        statistics.push_back("BIC " + text(*c.bic));
    if (!statistics.empty()) {
        std::string line = statistics.front();
        for (std::size_t i = 1; i < statistics.size(); ++i)
            line += ", " + statistics[i];
        lines.push_back(line);
    }

    // The u-test of each point's distribution; said only where some point had one.
    bool tested = false;
    std::string flagged;
    for (const CurvePoint &p : c.points) {
        // A point without a finite u does not count as tested, so it cannot bring about the "every
        // dose point" line by itself.
        if (!p.u || !std::isfinite(*p.u))
            continue;
        tested = true;
        // The sign of u does not matter, and a value exactly at the limit passes.
        if (std::fabs(*p.u) <= DispersionTestLimit)
            continue;
        flagged += (flagged.empty() ? "" : ", ") + text(p.dose) + " Gy (u = " + text(*p.u) + ")";
    }
    const std::string limit = fixedText(DispersionTestLimit, 2, separator);
    // With no tested point neither line is written, so the summary does not claim a pass that was
    // not checked.
    if (!flagged.empty())
        lines.push_back("Dispersion test: |u| > " + limit + " at " + flagged);
    else if (tested)
        lines.push_back("Dispersion test: |u| \u2264 " + limit + " at every dose point");

    for (const FitWarning &w : warnings)
        lines.push_back("Warning: " + w.message);
    return lines;
}

} // namespace karvela
