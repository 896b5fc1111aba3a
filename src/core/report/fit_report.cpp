// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/report/fit_report.h"

#include "core/chart/fit_chart.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace karvela {

namespace {

constexpr int Digits = 6;              // coefficients, yields, statistics
constexpr int DispersionDecimals = 3;  // DI and u, as the case report writes them
constexpr int ProbabilityDecimals = 4; // p

const char *const Absent = "\u2013"; // en dash

// A stricter formatter than the case report's type of the same name: it tests that a number is
// finite as well as present. The two types can share a name because each sits in an unnamed
// namespace.
struct Writer {
    char separator;

    std::string significant(double x) const {
        return std::isfinite(x) ? significantText(x, Digits, separator) : Absent;
    }
    // Hands a present value on to the overload above, so a stored NaN or infinity ends as a dash
    // just like a missing value.
    std::string significant(const std::optional<double> &x) const {
        return x ? significant(*x) : Absent;
    }
    std::string fixed(const std::optional<double> &x, int decimals) const {
        return x && std::isfinite(*x) ? fixedText(*x, decimals, separator) : Absent;
    }
    std::string integer(const std::optional<std::int64_t> &n) const {
        return n ? integerText(*n) : Absent;
    }
};

std::string unitOf(Coefficient k, Assay assay) {
    const std::string perCell = assay == Assay::Translocation  ? "translocations per cell"
                                : assay == Assay::Micronucleus ? "micronuclei per cell"
                                                               : "dicentrics per cell";
    switch (k) {
    case CoefficientC:
        return perCell;
    case CoefficientAlpha:
        return perCell + " per Gy";
    case CoefficientBeta:
        break;
    }
    return perCell + " per Gy\u00b2";
}

// The array is local, but the pointers in it refer to string literals, which live as long as the
// program, so returning one is valid. k must be 0, 1 or 2.
const char *symbolOf(int k) {
    const char *const symbols[] = {"C", "\u03b1", "\u03b2"};
    return symbols[k];
}

// A linear curve has only C and α. The tables of estimates and covariance both take their size
// from here, so β is left out of both instead of appearing as a zero.
int shownCoefficients(const CalibrationCurve &c) {
    return c.model == Model::Linear ? 2 : CoefficientCount;
}

void addFit(ReportDocument &doc, const FitReportInput &in, const Writer &w) {
    const CalibrationCurve &c = in.curve;
    const Assay assay = c.assay.value_or(Assay::Dicentric);
    doc.blocks.push_back(ReportHeading{"Fit"});
    ReportKeyValues list;
    list.rows.emplace_back("Counts", in.countsSource);
    list.rows.emplace_back("Assay", !c.assay                       ? "not recorded"
                                    : assay == Assay::Dicentric    ? "dicentric chromosomes"
                                    : assay == Assay::Micronucleus ? "micronuclei (binucleated "
                                                                     "cells)"
                                                                   : "translocations (chromosome "
                                                                     "painting, FISH)");
    list.rows.emplace_back("Model",
                           c.model == Model::Linear
                               ? "linear, Y = C + \u03b1\u00b7D"
                               : "linear-quadratic, Y = C + \u03b1\u00b7D + \u03b2\u00b7D\u00b2");
    const bool negativeBinomial = c.family == Family::NegativeBinomial;
    list.rows.emplace_back("Method",
                           negativeBinomial
                               ? "negative-binomial maximum likelihood over the cells (identity "
                                 "link; \u03b8 the root of its profile score)"
                               : "Poisson maximum likelihood (iteratively reweighted least "
                                 "squares, identity link)");
    std::string family = Absent;
    if (c.family)
        family = *c.family == Family::QuasiPoisson
                     ? "quasi-Poisson: the covariance is scaled by the dispersion \u03c6"
                 : negativeBinomial
                     ? "negative binomial: each cell's variance is m + m\u00b2/\u03b8, m the "
                       "curve's yield; the covariance is that of the maximum with \u03b8 held"
                     : "Poisson: the covariance is not scaled by the dispersion";
    list.rows.emplace_back("Family", family);
    if (negativeBinomial || c.theta) {
        list.rows.emplace_back("Size \u03b8", w.significant(c.theta));
        list.rows.emplace_back("Standard error of \u03b8", w.significant(c.thetaStandardError));
    }
    std::string weights = "not recorded";
    if (in.weights)
        weights = *in.weights == PriorWeights::InverseDispersion ? "1/DI of each dose point"
                                                                 : "none: every cell counts alike";
    list.rows.emplace_back("Weights", weights);
    list.rows.emplace_back(
        negativeBinomial ? "Dispersion \u03c6 against Poisson counts (Pearson \u03c7\u00b2/df)"
                         : "Dispersion \u03c6 (Pearson \u03c7\u00b2/df)",
        w.significant(c.dispersion));
    if (!c.fitted[CoefficientC])
        list.rows.emplace_back("Background C",
                               "fixed at " + w.significant(c.coefficients[0]) + ", not fitted");
    if (!c.radiation.empty())
        list.rows.emplace_back("Radiation", c.radiation);
    if (!c.doseRate.empty())
        list.rows.emplace_back("Dose rate", c.doseRate);
    if (!c.laboratory.empty())
        list.rows.emplace_back("Laboratory", c.laboratory);
    if (!c.notes.empty())
        list.rows.emplace_back("Notes", c.notes);
    doc.blocks.push_back(std::move(list));
}

// The rows follow the curve's own points, while the class columns come from in.points, joined by
// index. Only the sizes are compared, so both lists must be in the same order. With 8 curve points
// and 7 dose points the class columns are dropped altogether.
void addCounts(ReportDocument &doc, const FitReportInput &in, const Writer &w) {
    const CalibrationCurve &c = in.curve;
    // The distributions only when they are the curve's points, one for one.
    const bool matched = in.points.size() == c.points.size();
    std::size_t classes = 0;
    if (matched)
        for (const DosePoint &p : in.points)
            classes = std::max(classes, p.distribution.size());
    ReportTable table;
    table.header = {"D (Gy)", "N", "X"};
    for (std::size_t k = 0; k < classes; ++k)
        table.header.push_back("C" + integerText(static_cast<std::int64_t>(k)));
    table.header.insert(table.header.end(), {"y", "Fitted y", "DI", "u", ""});
    table.numeric.assign(table.header.size(), true);
    // The last column has no title and holds the words of the flag, so it is not numeric.
    table.numeric.back() = false;
    bool flagged = false;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        const CurvePoint &p = c.points[i];
        std::vector<std::string> row{w.significant(p.dose), w.integer(p.cells),
                                     w.integer(p.aberrations)};
        for (std::size_t k = 0; k < classes; ++k) {
            // This index is valid because the loop runs only when classes is above zero, which
            // requires lists of equal size.
            const auto &d = in.points[i].distribution;
            row.push_back(k < d.size() ? integerText(d[k]) : Absent);
        }
        // A yield stored with the curve takes precedence; otherwise it is computed from the
        // counts, so 25 aberrations in 1000 cells give 0.025. Testing that the cells are above
        // zero avoids a division by zero.
        std::optional<double> yield = p.yield;
        if (!yield && p.cells && p.aberrations && *p.cells > 0)
            yield = static_cast<double>(*p.aberrations) / static_cast<double>(*p.cells);
        row.push_back(w.significant(yield));
        row.push_back(w.significant(p.fittedYield));
        row.push_back(w.fixed(p.dispersionIndex, DispersionDecimals));
        row.push_back(w.fixed(p.u, DispersionDecimals));
        std::string flag;
        // The absolute value catches deviations in both directions, and the sign then picks the
        // word: a negative u means the cells vary less than Poisson counts would. A point without
        // a finite u stays unmarked.
        if (p.u && std::isfinite(*p.u) && std::fabs(*p.u) > DispersionTestLimit) {
            flag = *p.u > 0 ? "over-dispersed" : "under-dispersed";
            flagged = true;
        }
        row.push_back(flag);
        table.rows.push_back(std::move(row));
    }
    doc.blocks.push_back(ReportHeading{"Dose points"});
    // Without points the loop above has added no rows, so the table is dropped and a sentence
    // takes its place under the heading.
    if (c.points.empty()) {
        doc.blocks.push_back(ReportParagraph{"The curve holds no dose points."});
        return;
    }
    doc.blocks.push_back(std::move(table));
    const std::string z = "1" + std::string(1, w.separator) + "96";
    // The class columns are explained only when the table has them.
    std::string words =
        "D the dose, N cells scored, X aberrations, " +
        std::string(classes > 0 ? "C0, C1, ... the cells with 0, 1, ... aberrations, " : "") +
        "y = X/N and the fitted yield; the dispersion index DI = s\u00b2/y and its test "
        "statistic u, where the cells' distribution is known. |u| > " +
        z + " marks a point whose cells are not Poisson-distributed at the 5% level.";
    if (!flagged)
        words += " No point is marked.";
    doc.blocks.push_back(ReportParagraph{std::move(words)});
}

void addCoefficients(ReportDocument &doc, const FitReportInput &in, const Writer &w) {
    const CalibrationCurve &c = in.curve;
    const Assay assay = c.assay.value_or(Assay::Dicentric);
    const int n = shownCoefficients(c);
    doc.blocks.push_back(ReportHeading{"Coefficients"});
    ReportTable table;
    table.header = {"", "Estimate", "Standard error", "Unit"};
    table.numeric = {false, true, true, false};
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // A coefficient that was not fitted has no standard error to show, so the word "fixed"
        // takes its place.
        table.rows.push_back({symbolOf(k), w.significant(c.coefficients[i]),
                              c.fitted[i] ? w.significant(c.standardErrors[i]) : "fixed",
                              unitOf(static_cast<Coefficient>(k), assay)});
    }
    doc.blocks.push_back(std::move(table));
    // The estimates above stand without a covariance, but the matrix below dereferences it, so the
    // section has to end here when there is none.
    if (!c.covariance) {
        doc.blocks.push_back(ReportParagraph{"The curve has no covariance."});
        return;
    }
    doc.blocks.push_back(ReportParagraph{"Covariance of the coefficients:"});
    ReportTable covariance;
    covariance.header = {""};
    covariance.numeric = {false};
    for (int k = 0; k < n; ++k) {
        covariance.header.push_back(symbolOf(k));
        covariance.numeric.push_back(true);
    }
    // Prints only the leading n by n block: a linear curve shows the 2 by 2 part for C and α.
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> row{symbolOf(i)};
        for (int j = 0; j < n; ++j)
            row.push_back(w.significant(
                (*c.covariance)[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]));
        covariance.rows.push_back(std::move(row));
    }
    doc.blocks.push_back(std::move(covariance));
}

void addGoodness(ReportDocument &doc, const FitReportInput &in, const Writer &w) {
    const CalibrationCurve &c = in.curve;
    doc.blocks.push_back(ReportHeading{"Goodness of fit"});
    ReportKeyValues list;
    const bool negativeBinomial = c.family == Family::NegativeBinomial;
    std::optional<double> chiSquare;
    if (negativeBinomial)
        chiSquare = negativeBinomialPearson(c);
    else if (c.dispersion && c.df)
        chiSquare = *c.dispersion * static_cast<double>(*c.df);
    list.rows.emplace_back("Deviance", w.significant(c.deviance));
    list.rows.emplace_back("Degrees of freedom", w.integer(c.df));
    list.rows.emplace_back(negativeBinomial
                               ? "Pearson \u03c7\u00b2 (with the negative-binomial variance)"
                               : "Pearson \u03c7\u00b2",
                           w.significant(chiSquare));
    list.rows.emplace_back("p of the Pearson \u03c7\u00b2",
                           w.fixed(goodnessOfFitPValue(c), ProbabilityDecimals));
    list.rows.emplace_back(negativeBinomial ? "Log-likelihood (over the cells)" : "Log-likelihood",
                           w.significant(c.logLikelihood));
    list.rows.emplace_back("AIC", w.significant(c.aic));
    list.rows.emplace_back("BIC", w.significant(c.bic));
    doc.blocks.push_back(std::move(list));
    if (negativeBinomial)
        doc.blocks.push_back(ReportParagraph{
            "The likelihood is that of the cells, so there is no deviance (no saturated model of "
            "the dose totals) and no BIC (no one number of observations); the AIC counts \u03b8 "
            "as a parameter."});
    if (!in.warnings.empty()) {
        doc.blocks.push_back(ReportHeading{"Warnings"});
        for (const FitWarning &warning : in.warnings)
            doc.blocks.push_back(ReportParagraph{numbersInNotation(warning.message, in.separator)});
    }
}

} // namespace

ReportDocument fitReport(const FitReportInput &in) {
    const Writer w{in.separator};
    ReportDocument doc;
    doc.title = "Calibration curve fit";
    doc.program = "Karvela " + in.version;
    doc.date = in.date;
    addFit(doc, in, w);
    addCounts(doc, in, w);
    addCoefficients(doc, in, w);
    addGoodness(doc, in, w);
    doc.blocks.push_back(ReportHeading{"Plot"});
    const bool band = in.curve.covariance.has_value();
    doc.blocks.push_back(
        ReportParagraph{std::string("The fitted curve") +
                        (band ? " with its 95% confidence band (1" + std::string(1, in.separator) +
                                    "96 standard errors of the curve at each dose)"
                              : "") +
                        ", and the yield X/N measured at each dose point with its 95% interval."});
    doc.blocks.push_back(
        ReportChart{fitChart(in.curve, fitChartYieldTitle(in.curve.assay), in.separator)});
    doc.signature = {"Analyst", "Reviewer"};
    return doc;
}

} // namespace karvela
