// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/fit_summary.h"

#include "core/calibration/dose_point.h"
#include "core/text/number_text.h"

#include <charconv>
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

// The command line has written its numbers as printf's %g does ("3.69591e-79")
// since its first release; scripts parse them, so they stay so.
std::string asciiNumber(double value) {
    if (!std::isfinite(value))
        return "not defined";
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, Digits);
    return std::string(buffer, result.ptr);
}

std::string asciiNumber(const std::optional<double> &value) {
    return value ? asciiNumber(*value) : "not defined";
}

// Both tables run in the order of the curve's coefficients, since one index picks the symbol, the
// unit and the value.
const char *const CoefficientSymbols[CoefficientCount] = {"C", "\u03b1", "\u03b2"};
const char *const CoefficientUnits[CoefficientCount] = {"per cell", "per Gy", "per Gy\u00b2"};

} // namespace

FitSummary fitSummary(const CalibrationCurve &c, std::optional<double> pValue,
                      const std::vector<FitWarning> &warnings) {
    FitSummary s;
    s.model = c.model;
    s.family = c.family;
    s.dispersion = c.dispersion;
    s.assay = c.assay;
    const int shown = c.model == Model::Linear ? 2 : 3;
    for (int i = 0; i < shown; ++i) {
        const auto k = static_cast<std::size_t>(i);
        s.coefficients.push_back(
            {static_cast<Coefficient>(i), c.coefficients[k], c.fitted[k], c.standardErrors[k]});
    }
    if (c.covariance) {
        for (int i = 0; i < shown; ++i) {
            std::vector<double> row;
            for (int j = 0; j < shown; ++j)
                row.push_back(
                    (*c.covariance)[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
            s.covariance.push_back(std::move(row));
        }
    }
    s.deviance = c.deviance;
    s.df = c.df;
    s.pValue = pValue;
    s.logLikelihood = c.logLikelihood;
    s.aic = c.aic;
    s.bic = c.bic;
    s.theta = c.theta;
    s.thetaStandardError = c.thetaStandardError;
    // A u that is not finite is no test passed or failed.
    for (const CurvePoint &p : c.points) {
        if (!p.u || !std::isfinite(*p.u))
            continue;
        s.dispersionTested = true;
        if (std::fabs(*p.u) > DispersionTestLimit)
            s.overDispersed.push_back({p.dose, *p.u});
    }
    for (const FitWarning &w : warnings)
        s.warnings.push_back(w.message);
    return s;
}

std::vector<std::string> fitSummaryLines(const FitSummary &s, char separator) {
    const auto text = [separator](double value) { return number(value, separator); };
    std::vector<std::string> lines;
    std::string model = s.model == Model::Linear
                            ? "Linear, Y = C + \u03b1D"
                            : "Linear-quadratic, Y = C + \u03b1D + \u03b2D\u00b2";
    if (s.family)
        model += *s.family == Family::QuasiPoisson       ? ", quasi-Poisson"
                 : *s.family == Family::NegativeBinomial ? ", negative binomial"
                                                         : ", Poisson";
    if (s.dispersion)
        model += ", dispersion \u03c6 = " + text(*s.dispersion);
    if (s.assay)
        model += *s.assay == Assay::Translocation  ? " (translocations)"
                 : *s.assay == Assay::Micronucleus ? " (micronuclei)"
                                                   : " (dicentrics)";
    lines.push_back(model);

    for (const SummaryCoefficient &k : s.coefficients) {
        std::string line = std::string(CoefficientSymbols[k.name]) + " = " + text(k.value);
        if (!k.fitted)
            line += " (fixed)";
        else if (k.standardError)
            line += " \u00b1 " + text(*k.standardError) + " (SE)";
        lines.push_back(line + " " + CoefficientUnits[k.name]);
    }
    if (s.theta) {
        std::string line = "\u03b8 = " + text(*s.theta);
        if (s.thetaStandardError)
            line += " \u00b1 " + text(*s.thetaStandardError) + " (SE)";
        lines.push_back(line + ", the cells' variance m + m\u00b2/\u03b8");
    }
    if (!s.covariance.empty()) {
        std::string names = "Covariance (C";
        for (std::size_t i = 1; i < s.coefficients.size(); ++i)
            names += std::string(", ") + CoefficientSymbols[s.coefficients[i].name];
        lines.push_back(names + "):");
        for (const std::vector<double> &values : s.covariance) {
            std::string row = " ";
            for (const double value : values) {
                const std::string cell = text(value);
                row += std::string(cell.size() < 13 ? 13 - cell.size() : 1, ' ') + cell;
            }
            lines.push_back(row);
        }
    }
    if (s.deviance && s.df) {
        std::string line = "Deviance " + text(*s.deviance) + " on " + integerText(*s.df) + " df";
        if (s.pValue)
            line += ", goodness of fit (Pearson \u03c7\u00b2) p = " + text(*s.pValue);
        lines.push_back(line);
    } else if (s.pValue) {
        if (s.family == Family::NegativeBinomial)
            lines.push_back("Goodness of fit (Pearson \u03c7\u00b2 with the negative-binomial "
                            "variance" +
                            (s.df ? " on " + integerText(*s.df) + " df" : std::string()) +
                            ") p = " + text(*s.pValue));
        else
            lines.push_back("Goodness of fit (Pearson \u03c7\u00b2) p = " + text(*s.pValue));
    }
    std::vector<std::string> statistics;
    if (s.logLikelihood)
        statistics.push_back((s.family == Family::NegativeBinomial
                                  ? "Log-likelihood over the cells "
                                  : "Log-likelihood ") +
                             text(*s.logLikelihood));
    if (s.aic)
        statistics.push_back("AIC " + text(*s.aic));
    if (s.bic)
        statistics.push_back("BIC " + text(*s.bic));
    if (!statistics.empty()) {
        std::string line = statistics.front();
        for (std::size_t i = 1; i < statistics.size(); ++i)
            line += ", " + statistics[i];
        lines.push_back(line);
    }

    // Said only where some point had a u to test.
    std::string flagged;
    for (const DispersionFlag &p : s.overDispersed)
        flagged += (flagged.empty() ? "" : ", ") + text(p.dose) + " Gy (u = " + text(p.u) + ")";
    const std::string limit = fixedText(DispersionTestLimit, 2, separator);
    if (!flagged.empty())
        lines.push_back("Dispersion test: |u| > " + limit + " at " + flagged);
    else if (s.dispersionTested)
        lines.push_back("Dispersion test: |u| \u2264 " + limit + " at every dose point");

    for (const std::string &w : s.warnings)
        lines.push_back("Warning: " + w);
    return lines;
}

std::string commandLineSummary(const FitSummary &s) {
    std::string out = "model " + std::string(nameOf(s.model));
    if (s.family)
        out += ", family " + std::string(nameOf(*s.family));
    out += "\n";
    for (const SummaryCoefficient &k : s.coefficients) {
        std::string name(nameOf(k.name));
        name.resize(5, ' ');
        out += "  " + name + " = " + asciiNumber(k.value);
        out += k.standardError ? "  (se " + asciiNumber(*k.standardError) + ")\n" : "  (fixed)\n";
    }
    if (s.theta)
        out += "  theta = " + asciiNumber(*s.theta) + "  (se " + asciiNumber(s.thetaStandardError) +
               ")\n";
    out += "phi " + asciiNumber(s.dispersion) + ", deviance " + asciiNumber(s.deviance) + " on " +
           (s.df ? integerText(*s.df) : std::string("not defined")) +
           " df, goodness of fit p = " + asciiNumber(s.pValue) + "\n";
    out += "log-likelihood " + asciiNumber(s.logLikelihood) + ", AIC " + asciiNumber(s.aic) +
           ", BIC " + asciiNumber(s.bic) + "\n";
    std::string flagged;
    for (const DispersionFlag &p : s.overDispersed)
        flagged += (flagged.empty() ? "" : ", ") + asciiNumber(p.dose) +
                   " Gy (u = " + asciiNumber(p.u) + ")";
    if (!flagged.empty())
        out += "dispersion test |u| > " + fixedText(DispersionTestLimit, 2, '.') + " at " +
               flagged + "\n";
    return out;
}

} // namespace karvela
