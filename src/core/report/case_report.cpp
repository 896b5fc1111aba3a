// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/report/case_report.h"

#include "core/assessment/background_test.h"
#include "core/chart/case_charts.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace karvela {

namespace {

// Decimals as the pages show them: four for doses, yields and f, three for
// the dispersion and the irradiated fraction; six significant digits for the
// curve, whose coefficients and covariance span orders of magnitude.
constexpr int DoseDecimals = 4;
constexpr int YieldDecimals = 4;
constexpr int DispersionDecimals = 3;
constexpr int FractionIrradiatedDecimals = 3;
// The Writer's significant() applies this to every number it formats, so fg, K, D0 and the
// exposure times share the curve's precision.
constexpr int CurveDigits = 6;

// A triage chart of more rows than this would not leave a readable line per
// case on a page; more cases get more charts.
constexpr std::size_t TriageRowsPerChart = 40;

// Stands in a cell whose value does not exist, so that a reader can tell a missing figure from a
// zero.
const char *const Absent = "\u2013"; // en dash

// Binds the report's decimal separator to the number formatting, so the sections that take a
// Writer cannot mix notations. addNotes and addPlots get no Writer and use in.separator directly.
struct Writer {
    char separator;

    std::string fixed(double x, int decimals) const { return fixedText(x, decimals, separator); }
    // An empty optional prints as the dash instead of a number, which lets the table code pass
    // yields, doses and limits without testing each one first.
    std::string fixed(const std::optional<double> &x, int decimals) const {
        return x ? fixed(*x, decimals) : Absent;
    }
    std::string significant(double x) const { return significantText(x, CurveDigits, separator); }
};

// The index counts from zero and the label from one: the case at index 0 without an id becomes
// "#1". Callers must pass the position in in.cases, not a position within a chart or table part,
// or the same case would carry different labels in different sections. An id that is set is used
// as it stands, even an empty one.
std::string caseLabel(const ReportCase &c, std::size_t index) {
    return c.id ? *c.id : "#" + integerText(static_cast<std::int64_t>(index + 1));
}

std::string sexInWords(Sex sex) {
    return sex == Sex::Male ? "male" : "female";
}

std::string ethnicityInWords(Ethnicity e) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when one is added. Other leaves the switch by break, and the return below gives its
    // wording.
    switch (e) {
    case Ethnicity::White:
        return "white";
    case Ethnicity::Asian:
        return "Asian";
    case Ethnicity::Black:
        return "black";
    case Ethnicity::Other:
        break;
    }
    return "other ethnicity";
}

std::string regionInWords(Region r) {
    switch (r) {
    case Region::NorthAmerica:
        return "North America";
    case Region::WesternEurope:
        return "Western Europe";
    case Region::CentralEasternEurope:
        return "Central and Eastern Europe";
    // Asia shares the final return with any value the switch does not list, so a new region needs
    // its own case here or it would print as Asia.
    case Region::Asia:
        break;
    }
    return "Asia";
}

std::string yieldTitle(Assay assay) {
    return assay == Assay::Dicentric      ? "Dicentrics per cell"
           : assay == Assay::Micronucleus ? "Micronuclei per cell"
                                          : "Translocations per cell (genome-equivalent)";
}

std::string assayInWords(Assay assay) {
    return assay == Assay::Dicentric      ? "dicentric chromosomes"
           : assay == Assay::Micronucleus ? "micronuclei (binucleated cells)"
                                          : "translocations (chromosome painting, FISH)";
}

// The four rows are added whether filled or not, so the section keeps its shape; an empty string
// is swapped for ReportBlank on the way in.
void addDetails(ReportDocument &doc, const CaseReportInput &in) {
    const ReportDetails &d = in.details;
    const auto field = [](const std::string &value) {
        return value.empty() ? std::string(ReportBlank) : value;
    };
    doc.blocks.push_back(ReportHeading{"Case"});
    doc.blocks.push_back(ReportKeyValues{{{"Case reference", field(d.caseReference)},
                                          {"Person", field(d.person)},
                                          {"Laboratory", field(d.laboratory)},
                                          {"Analyst", field(d.analyst)}}});
}

// Where the curve's coefficients came from: the dose points and the fit
// behind them, or that nothing is known beyond the coefficients.
void addCurveData(ReportKeyValues &list, const CaseReportInput &in, const Writer &w) {
    if (!in.calibration) {
        list.rows.emplace_back("Coefficients", "typed; the calibrated dose range, the fit and "
                                               "the assay of the curve are unknown");
        return;
    }
    const CalibrationCurve &c = *in.calibration;
    list.rows.emplace_back("Fitted for",
                           c.assay ? assayInWords(*c.assay) : std::string("not recorded"));
    if (c.points.empty()) {
        list.rows.emplace_back("Data", "no dose points recorded with the curve: the calibrated "
                                       "dose range is unknown");
    } else {
        double lowest = c.points.front().dose;
        double highest = lowest;
        for (const CurvePoint &p : c.points) {
            lowest = std::min(lowest, p.dose);
            highest = std::max(highest, p.dose);
        }
        list.rows.emplace_back("Data", integerText(static_cast<std::int64_t>(c.points.size())) +
                                           " dose points from " + w.significant(lowest) + " to " +
                                           w.significant(highest) + " Gy");
    }
    std::string fit = !c.family                               ? "family not recorded"
                      : *c.family == Family::QuasiPoisson     ? "quasi-Poisson"
                      : *c.family == Family::NegativeBinomial ? "negative binomial"
                                                              : "Poisson";
    if (c.family == Family::NegativeBinomial && c.theta)
        fit += ", \u03b8 = " + w.significant(*c.theta);
    fit += c.dispersion ? ", dispersion φ = " + w.significant(*c.dispersion)
                        : ", dispersion not recorded";
    list.rows.emplace_back("Fit", fit);
    const auto p = goodnessOfFitPValue(c);
    list.rows.emplace_back("Goodness of fit", p && std::isfinite(*p)
                                                  ? "p = " + w.fixed(*p, 4) + " (Pearson χ² on " +
                                                        integerText(*c.df) + " df)"
                                                  : std::string("not recorded"));
}

// The coefficients, G and covariance are taken from plan.curve, the curve in the assessment plan,
// while addCurveData reads in.calibration for the origin of the curve. The section therefore works
// for typed coefficients too, where no calibration exists.
void addCurve(ReportDocument &doc, const CaseReportInput &in, const Writer &w) {
    const ExposureCurve &curve = in.plan.curve;
    doc.blocks.push_back(ReportHeading{"Calibration curve"});
    ReportKeyValues list;
    list.rows.emplace_back("Source", in.curveSource);
    addCurveData(list, in, w);
    list.rows.emplace_back("Assay of the cases", assayInWords(in.assay));
    // Both formulas agree when G = 1, since the factor then drops out of the quadratic term; G is
    // written only for a protracted exposure. The Exposure row below tests the same optional, so
    // formula and exposure text stay in step.
    list.rows.emplace_back("Curve", in.protraction
                                        ? "Y = C + \u03b1\u00b7D + \u03b2\u00b7G\u00b7D\u00b2"
                                        : "Y = C + \u03b1\u00b7D + \u03b2\u00b7D\u00b2");
    list.rows.emplace_back("C (per cell)", w.significant(curve.c));
    list.rows.emplace_back("\u03b1 (per cell per Gy)", w.significant(curve.alpha));
    list.rows.emplace_back("\u03b2 (per cell per Gy\u00b2)", w.significant(curve.beta));
    if (in.protraction) {
        list.rows.emplace_back("Exposure",
                               "protracted over t = " + w.significant(in.protraction->time) +
                                   " h with t0 = " + w.significant(in.protraction->time0) +
                                   " h: G = " + w.fixed(curve.g, DoseDecimals));
    } else {
        list.rows.emplace_back("Exposure", "acute (G = 1)");
    }
    // The list is moved into the document here, so rows for this section have to be added before
    // this line.
    doc.blocks.push_back(std::move(list));

    // With no fitted coefficients the section ends in a sentence, so the reader is not shown a
    // matrix that carries no information.
    if (curve.fittedCount == 0) {
        doc.blocks.push_back(ReportParagraph{
            "The curve has no covariance: no method counts the uncertainty of the curve itself."});
        return;
    }
    doc.blocks.push_back(ReportParagraph{"Covariance of the coefficients:"});
    ReportTable table;
    table.header = {"", "C", "\u03b1", "\u03b2"};
    table.numeric = {false, true, true, true};
    // The names follow the index order of the covariance matrix: 0 for C, 1 for α, 2 for β. The
    // same order is used in the header above, and CoefficientCount must not exceed the number of
    // names.
    const char *const names[] = {"C", "\u03b1", "\u03b2"};
    for (int i = 0; i < CoefficientCount; ++i) {
        std::vector<std::string> row{names[i]};
        for (int j = 0; j < CoefficientCount; ++j)
            row.push_back(w.significant(curve.covariance[i][j]));
        table.rows.push_back(std::move(row));
    }
    doc.blocks.push_back(std::move(table));
}

void addAssay(ReportDocument &doc, const CaseReportInput &in, const Writer &w) {
    if (in.assay != Assay::Translocation)
        return;
    const AssessmentPlan &plan = in.plan;
    doc.blocks.push_back(ReportHeading{"Translocations"});
    ReportKeyValues list;
    if (!in.painting.chromosomes.empty()) {
        std::string painted = in.painting.chromosomes;
        if (in.painting.sex)
            painted += " (" + sexInWords(*in.painting.sex) + ")";
        list.rows.emplace_back("Painted chromosomes", painted);
        list.rows.emplace_back("Painted fraction of the genome",
                               "fg = " + w.significant(1 / plan.k) +
                                   ", K = 1/fg = " + w.significant(plan.k));
    } else {
        list.rows.emplace_back("Painted fraction of the genome",
                               "fg = " + w.significant(1 / plan.k) + " (typed)");
    }
    if (plan.backgroundCount) {
        list.rows.emplace_back("Background", "Xc = " + w.significant(*plan.backgroundCount) +
                                                 " translocations in the painted part (typed)");
    } else if (plan.sigurdson) {
        const BackgroundFactors &f = *plan.sigurdson;
        list.rows.emplace_back(
            "Background",
            "expected for age " + integerText(f.age) + " years, " + sexInWords(f.sex) + ", " +
                (f.smoker ? "smoker" : "non-smoker") + ", " + ethnicityInWords(f.ethnicity) + ", " +
                regionInWords(f.region) + " (Sigurdson et al.); Xc follows each case's N");
    } else {
        list.rows.emplace_back("Background", "none subtracted");
    }
    list.rows.emplace_back("Yields", "genome-equivalent: (X \u2212 Xc) / (N\u00b7fg)");
    doc.blocks.push_back(std::move(list));
}

bool hasCovariance(const ExposureCurve &curve) {
    for (const auto &row : curve.covariance)
        for (const double v : row)
            if (v != 0)
                return true;
    return false;
}

std::string bandInWords(double lower, const std::optional<double> &upper, const Writer &w) {
    return "[" + w.significant(lower) + ", " + (upper ? w.significant(*upper) : "\u221e") + ")";
}

// The method, its likelihood and its prior: what the posterior's numbers
// rest on.
std::string bayesInWords(const CaseReportInput &in, const Writer &w) {
    std::string text = methodInWords(Method::Bayes, w.separator) + "; ";
    text += hasCovariance(in.plan.curve)
                ? "negative-binomial likelihood, with the curve's uncertainty"
                : "Poisson likelihood, without the curve's uncertainty (the curve has no "
                  "covariance)";
    text +=
        "; prior " + numbersInNotation(describePrior(in.plan.prior), w.separator) + "; dose bands";
    const std::vector<double> &edges = in.plan.doseBands;
    for (std::size_t i = 0; i <= edges.size(); ++i)
        text += (i == 0 ? " " : ", ") +
                bandInWords(i == 0 ? 0.0 : edges[i - 1],
                            i < edges.size() ? std::optional<double>(edges[i]) : std::nullopt, w) +
                " Gy";
    return text;
}

void addMethods(ReportDocument &doc, const CaseReportInput &in, const Writer &w) {
    doc.blocks.push_back(ReportHeading{"Methods"});
    ReportKeyValues list;
    std::vector<Method> methods = in.plan.methods;
    if (std::find(methods.begin(), methods.end(), in.plan.primary) == methods.end())
        methods.push_back(in.plan.primary);
    for (const Method m : methods)
        list.rows.emplace_back(std::string(nameOf(m)), m == Method::Bayes
                                                           ? bayesInWords(in, w)
                                                           : methodInWords(m, w.separator));
    if (in.plan.partial)
        list.rows.emplace_back("dolphin",
                               "Dolphin's contaminated Poisson method for a partial-body "
                               "exposure, with D0 = " +
                                   w.significant(in.plan.d0) +
                                   " Gy for the fraction of the body irradiated");
    if (in.plan.heterogeneous)
        list.rows.emplace_back(
            "mixed Poisson",
            "the mixed Poisson model of a heterogeneous exposure (Pujol et al. 2016): two parts of "
            "the body with two doses, fitted to the cells by maximum likelihood, with delta-method "
            "95% limits and D0 = " +
                w.significant(in.plan.d0) + " Gy for the fraction of the body irradiated at D1");
    if (in.plan.mixedField)
        list.rows.emplace_back("mixed field",
                               "the gamma and neutron doses of a mixed field, whose dicentrics add "
                               "up, with delta-method 95% limits over both curves and the yield");
    else if (in.mixedFieldRefusal)
        list.rows.emplace_back("mixed field", "not applied: " + *in.mixedFieldRefusal);
    doc.blocks.push_back(std::move(list));
    const std::string primary(nameOf(in.plan.primary));
    doc.blocks.push_back(ReportParagraph{
        "The dose that stands for each case is that of the primary method, " + primary + " (" +
        methodInWords(in.plan.primary, w.separator) +
        "); it is marked in the table of doses and drawn in the plot. All limits are "
        "two-sided, at about 95%."});
}

void addCounts(ReportDocument &doc, const CaseReportInput &in, const Writer &w) {
    std::size_t classes = 0;
    for (const ReportCase &c : in.cases)
        classes = std::max(classes, c.counts.distribution.size());
    ReportTable table;
    table.header = {"Case", "N", "X"};
    for (std::size_t i = 0; i < classes; ++i)
        table.header.push_back("C" + integerText(static_cast<std::int64_t>(i)));
    table.header.insert(table.header.end(), {"y", "DI", "u"});
    table.numeric.assign(table.header.size(), true);
    table.numeric[0] = false;
    for (std::size_t i = 0; i < in.cases.size(); ++i) {
        const ReportCase &c = in.cases[i];
        const CaseSummary &s = c.assessment.summary;
        std::vector<std::string> row{caseLabel(c, i), integerText(s.cells),
                                     integerText(s.aberrations)};
        for (std::size_t k = 0; k < classes; ++k)
            row.push_back(k < c.counts.distribution.size() ? integerText(c.counts.distribution[k])
                                                           : Absent);
        row.push_back(w.fixed(s.yield, YieldDecimals));
        row.push_back(w.fixed(s.dispersionIndex, DispersionDecimals));
        row.push_back(w.fixed(s.u, DispersionDecimals));
        table.rows.push_back(std::move(row));
    }
    doc.blocks.push_back(ReportHeading{"Cases"});
    doc.blocks.push_back(std::move(table));
    doc.blocks.push_back(ReportParagraph{
        "N cells scored, X aberrations, C0, C1, ... the cells with 0, 1, ... aberrations; y = " +
        std::string(in.assay != Assay::Translocation ? "X/N" : "(X \u2212 Xc)/(N\u00b7fg)") +
        ", the dispersion index DI = s\u00b2/y and its test statistic u (|u| > 1" +
        std::string(1, w.separator) + "96: not Poisson at 5%)."});
}

// Tests whether a bound is present, not how large it is, so a dose of 0 counts as a value.
// addWholeBody and addNotes both decide with it where an estimate's note belongs.
bool anyValue(const Bounds &b) {
    return b.lower || b.value || b.upper;
}

// Writes one row for each estimate of each case, in the order the assessment holds them, and
// repeats the case label on every row so that each can be read alone.
void addWholeBody(ReportDocument &doc, const CaseReportInput &in, const Writer &w) {
    ReportTable table;
    table.header = {"Case",        "Method",    "Yield",      "Yield lower",
                    "Yield upper", "Dose (Gy)", "Dose lower", "Dose upper"};
    table.numeric = {false, false, true, true, true, true, true, true};
    for (std::size_t i = 0; i < in.cases.size(); ++i) {
        const std::string label = caseLabel(in.cases[i], i);
        for (const DoseEstimate &e : in.cases[i].assessment.estimates) {
            const std::string method =
                std::string(nameOf(e.method)) + (e.method == in.plan.primary ? " (primary)" : "");
            // An estimate with neither yield nor dose gets a short row whose third cell gives the
            // reason. addNotes uses the opposite condition for the same note, so the two must
            // change together, or a note would be printed twice or lost.
            if (!anyValue(e.yield) && !anyValue(e.dose)) {
                table.rows.push_back(
                    {label, method,
                     e.note ? numbersInNotation(*e.note, w.separator) : "no result"});
                continue;
            }
            table.rows.push_back(
                {label, method, w.fixed(e.yield.value, YieldDecimals),
                 w.fixed(e.yield.lower, YieldDecimals), w.fixed(e.yield.upper, YieldDecimals),
                 w.fixed(e.dose.value, DoseDecimals), w.fixed(e.dose.lower, DoseDecimals),
                 w.fixed(e.dose.upper, DoseDecimals)});
        }
    }
    doc.blocks.push_back(ReportHeading{"Whole-body doses"});
    doc.blocks.push_back(std::move(table));
}

// The posterior's mean, sd and band probabilities beside its mode and
// interval, which the whole-body table holds.
void addBayes(ReportDocument &doc, const CaseReportInput &in, const Writer &w) {
    const bool asked = in.plan.primary == Method::Bayes ||
                       std::find(in.plan.methods.begin(), in.plan.methods.end(), Method::Bayes) !=
                           in.plan.methods.end();
    if (!asked)
        return;
    ReportTable table;
    table.header = {"Case", "Mode (Gy)", "HPD lower", "HPD upper", "Mean (Gy)", "sd (Gy)"};
    const std::vector<double> &edges = in.plan.doseBands;
    for (std::size_t i = 0; i <= edges.size(); ++i)
        table.header.push_back(
            "P" + bandInWords(i == 0 ? 0.0 : edges[i - 1],
                              i < edges.size() ? std::optional<double>(edges[i]) : std::nullopt,
                              w));
    table.numeric.assign(table.header.size(), true);
    table.numeric[0] = false;
    for (std::size_t i = 0; i < in.cases.size(); ++i) {
        const std::string label = caseLabel(in.cases[i], i);
        const auto &bayes = in.cases[i].assessment.bayes;
        if (!bayes)
            continue;
        if (!*bayes) {
            table.rows.push_back({label, numbersInNotation(bayes->error(), w.separator)});
            continue;
        }
        const BayesDoseEstimate &b = **bayes;
        std::vector<std::string> row{label,
                                     w.fixed(b.mode, DoseDecimals),
                                     w.fixed(b.hpdLower, DoseDecimals),
                                     w.fixed(b.hpdUpper, DoseDecimals),
                                     w.fixed(b.mean, DoseDecimals),
                                     w.fixed(b.sd, DoseDecimals)};
        for (const DoseBandProbability &band : b.bands)
            row.push_back(w.significant(band.probability));
        table.rows.push_back(std::move(row));
    }
    doc.blocks.push_back(ReportHeading{"Bayesian doses"});
    doc.blocks.push_back(std::move(table));
    doc.blocks.push_back(ReportParagraph{
        "The posterior density of the dose given each case's count: its mode, the 95% "
        "highest-posterior-density (HPD) interval, its mean and standard deviation, and the "
        "probability P that the dose lies in each band; the likelihood and the prior are those "
        "of the methods above."});
}

void addPartialBody(ReportDocument &doc, const CaseReportInput &in, const Writer &w) {
    if (!in.plan.partial)
        return;
    ReportTable table;
    // Lower and Upper appear three times, belonging in turn to λ, to the dose and to F. Only their
    // position tells them apart, so the cells pushed below must keep exactly this order.
    table.header = {"Case",  "f",     "\u03bb", "Lower", "Upper", "Dose (Gy)",
                    "Lower", "Upper", "F",      "Lower", "Upper"};
    table.numeric.assign(table.header.size(), true);
    table.numeric[0] = false;
    for (std::size_t i = 0; i < in.cases.size(); ++i) {
        const std::string label = caseLabel(in.cases[i], i);
        // There are two layers here: the outer one is empty when the case was not assessed, and
        // the inner one holds either an estimate or an error text. They have to be tested in that
        // order before the double dereference below.
        const auto &partial = in.cases[i].assessment.partial;
        if (!partial) {
            table.rows.push_back({label, "not assessed"});
            continue;
        }
        if (!*partial) {
            table.rows.push_back({label, numbersInNotation(partial->error(), w.separator)});
            continue;
        }
        const PartialBodyEstimate &p = **partial;
        table.rows.push_back(
            {label, w.fixed(p.fractionOfCells, YieldDecimals),
             w.fixed(p.yield.value, YieldDecimals), w.fixed(p.yield.lower, YieldDecimals),
             w.fixed(p.yield.upper, YieldDecimals), w.fixed(p.dose.value, DoseDecimals),
             w.fixed(p.dose.lower, DoseDecimals), w.fixed(p.dose.upper, DoseDecimals),
             w.fixed(p.fractionIrradiated.value, FractionIrradiatedDecimals),
             w.fixed(p.fractionIrradiated.lower, FractionIrradiatedDecimals),
             w.fixed(p.fractionIrradiated.upper, FractionIrradiatedDecimals)});
        // The note gets a row of its own under its case, with an empty label, because the row
        // above already fills all eleven columns. Partial-body notes are printed here and not by
        // addNotes.
        if (p.note)
            table.rows.push_back({"", "\u2013 " + numbersInNotation(*p.note, w.separator)});
    }
    doc.blocks.push_back(ReportHeading{"Partial-body exposure (Dolphin)"});
    doc.blocks.push_back(std::move(table));
    doc.blocks.push_back(ReportParagraph{
        "f: the fraction of the scored cells from the irradiated part of the body; \u03bb: their "
        "yield; the dose to the irradiated part; F: the fraction of the body irradiated, with "
        "D0 = " +
        w.significant(in.plan.d0) + " Gy."});
}

void addHeterogeneous(ReportDocument &doc, const CaseReportInput &in, const Writer &w) {
    if (!in.plan.heterogeneous)
        return;
    ReportTable doses;
    doses.header = {"Case",  "w",     "D1 (Gy)", "Lower", "Upper", "D2 (Gy)",
                    "Lower", "Upper", "F1",      "Lower", "Upper"};
    doses.numeric.assign(doses.header.size(), true);
    doses.numeric[0] = false;
    ReportTable yields;
    yields.header = {"Case", "\u03bb1", "Lower", "Upper", "\u03bb2", "Lower", "Upper"};
    yields.numeric.assign(yields.header.size(), true);
    yields.numeric[0] = false;
    for (std::size_t i = 0; i < in.cases.size(); ++i) {
        const std::string label = caseLabel(in.cases[i], i);
        const auto &estimate = in.cases[i].assessment.heterogeneous;
        if (!estimate) {
            doses.rows.push_back({label, "not assessed"});
            continue;
        }
        if (!*estimate) {
            doses.rows.push_back({label, numbersInNotation(estimate->error(), w.separator)});
            continue;
        }
        const MixedPoissonEstimate &h = **estimate;
        doses.rows.push_back(
            {label, w.fixed(h.fractionOfCells, YieldDecimals), w.fixed(h.dose1.value, DoseDecimals),
             w.fixed(h.dose1.lower, DoseDecimals), w.fixed(h.dose1.upper, DoseDecimals),
             w.fixed(h.dose2.value, DoseDecimals), w.fixed(h.dose2.lower, DoseDecimals),
             w.fixed(h.dose2.upper, DoseDecimals),
             w.fixed(h.fractionIrradiated.value, FractionIrradiatedDecimals),
             w.fixed(h.fractionIrradiated.lower, FractionIrradiatedDecimals),
             w.fixed(h.fractionIrradiated.upper, FractionIrradiatedDecimals)});
        if (h.note)
            doses.rows.push_back({"", "\u2013 " + numbersInNotation(*h.note, w.separator)});
        yields.rows.push_back(
            {label, w.fixed(h.yield1.value, YieldDecimals), w.fixed(h.yield1.lower, YieldDecimals),
             w.fixed(h.yield1.upper, YieldDecimals), w.fixed(h.yield2.value, YieldDecimals),
             w.fixed(h.yield2.lower, YieldDecimals), w.fixed(h.yield2.upper, YieldDecimals)});
    }
    doc.blocks.push_back(ReportHeading{"Heterogeneous exposure (mixed Poisson)"});
    doc.blocks.push_back(std::move(doses));
    if (!yields.rows.empty())
        doc.blocks.push_back(std::move(yields));
    doc.blocks.push_back(ReportParagraph{
        "The mixed Poisson model (Pujol et al. 2016): w is the fraction of the scored cells from "
        "the part of the body with the higher dose; \u03bb1 and \u03bb2 are the yields of the two "
        "parts and D1, D2 their doses on the curve; F1 is the fraction of the body irradiated at "
        "D1, with D0 = " +
        w.significant(in.plan.d0) +
        " Gy. The limits are the delta method's 95% limits (the value \u2213 1" +
        std::string(1, w.separator) +
        "96 standard deviations) over the curve's covariance and that of the fit. A case whose "
        "likelihood has no maximum inside the model says why in place of numbers."});
}

void addMixedField(ReportDocument &doc, const CaseReportInput &in, const Writer &w) {
    if (!in.plan.mixedField) {
        if (in.mixedFieldRefusal) {
            doc.blocks.push_back(ReportHeading{"Mixed gamma and neutron field"});
            doc.blocks.push_back(ReportParagraph{"Not applied: " + *in.mixedFieldRefusal + "."});
        }
        return;
    }
    const AssessmentPlan::NeutronField &field = *in.plan.mixedField;
    const ExposureCurve &neutron = field.neutron;
    const PureNeutronCurve pure = pureNeutronCurve(in.plan.curve, neutron, field.field);
    doc.blocks.push_back(ReportHeading{"Mixed gamma and neutron field"});
    ReportKeyValues list;
    list.rows.emplace_back("Gamma curve", "the calibration curve above");
    list.rows.emplace_back("Neutron curve", in.neutronCurveSource.empty()
                                                ? std::string("typed coefficients")
                                                : in.neutronCurveSource);
    list.rows.emplace_back("Neutron C, \u03b1, \u03b2", w.significant(neutron.c) + ", " +
                                                            w.significant(neutron.alpha) + ", " +
                                                            w.significant(neutron.beta));
    list.rows.emplace_back("Its covariance",
                           neutron.fittedCount > 0
                               ? "C,C " + w.significant(neutron.covariance[0][0]) + "; C,\u03b1 " +
                                     w.significant(neutron.covariance[0][1]) + "; \u03b1,\u03b1 " +
                                     w.significant(neutron.covariance[1][1]) + "; \u03b2,\u03b2 " +
                                     w.significant(neutron.covariance[2][2])
                               : std::string("none: the neutron curve counts as exact"));
    list.rows.emplace_back("Beam's photon fraction P",
                           w.significant(field.field.beamPhotonFraction));
    list.rows.emplace_back("R = gamma dose / neutron dose",
                           w.significant(field.field.gammaToNeutron));
    const auto held = [](bool h) { return std::string(h ? " (negative, held at 0)" : ""); };
    list.rows.emplace_back("Pure-neutron curve",
                           "\u03b1' = " + w.significant(pure.alpha) + held(pure.alphaHeld) +
                               ", \u03b2' = " + w.significant(pure.beta) + held(pure.betaHeld));
    list.rows.emplace_back("Background", "C = (C\u03b3 + Cn)/2 = " +
                                             w.significant((in.plan.curve.c + neutron.c) / 2));
    doc.blocks.push_back(std::move(list));

    ReportTable table;
    table.header = {"Case",  "Gamma (Gy)", "Lower",      "Upper", "Neutron (Gy)",
                    "Lower", "Upper",      "Total (Gy)", "Lower", "Upper"};
    table.numeric.assign(table.header.size(), true);
    table.numeric[0] = false;
    for (std::size_t i = 0; i < in.cases.size(); ++i) {
        const std::string label = caseLabel(in.cases[i], i);
        const auto &estimate = in.cases[i].assessment.mixedField;
        if (!estimate) {
            table.rows.push_back({label, "not assessed"});
            continue;
        }
        const MixedFieldEstimate &m = *estimate;
        if (!anyValue(m.totalDose)) {
            table.rows.push_back(
                {label, m.note ? numbersInNotation(*m.note, w.separator) : "no result"});
            continue;
        }
        std::vector<std::string> row{label};
        for (const Bounds *b : {&m.gammaDose, &m.neutronDose, &m.totalDose}) {
            row.push_back(w.fixed(b->value, DoseDecimals));
            row.push_back(w.fixed(b->lower, DoseDecimals));
            row.push_back(w.fixed(b->upper, DoseDecimals));
        }
        table.rows.push_back(std::move(row));
        if (m.note)
            table.rows.push_back({"", "\u2013 " + numbersInNotation(*m.note, w.separator)});
    }
    doc.blocks.push_back(std::move(table));
    doc.blocks.push_back(ReportParagraph{
        "The dicentrics of the two components add up: y = C + \u03b1\u03b3\u00b7D\u03b3 + "
        "\u03b2\u03b3\u00b7D\u03b3\u00b2 + \u03b1n'\u00b7Dn + \u03b2n'\u00b7Dn\u00b2 with Dn = "
        "D\u03b3/R, the neutron curve's own photons taken out with P. The limits are the delta "
        "method's 95% limits over both curves' covariances and the yield's variance (the cells' "
        "own "
        "when they are over-dispersed, as neutron dicentrics are)."});
}

void addScreening(ReportDocument &doc, const CaseReportInput &in, const Writer &w) {
    ReportTable table;
    table.header = {"Case",     "N", "Decision threshold (X)", "Dose (Gy)", "Detection limit (X)",
                    "Dose (Gy)"};
    table.numeric = {false, true, true, true, true, true};
    const auto dose = [&w](double d) {
        return std::isfinite(d) ? w.fixed(d, DoseDecimals) : std::string(Absent);
    };
    for (std::size_t i = 0; i < in.cases.size(); ++i) {
        const std::string label = caseLabel(in.cases[i], i);
        const std::int64_t cells = in.cases[i].assessment.summary.cells;
        const auto limits = screeningAgainst(in.plan, cells, in.control);
        if (!limits) {
            table.rows.push_back(
                {label, integerText(cells), numbersInNotation(limits.error(), w.separator)});
            continue;
        }
        table.rows.push_back({label, integerText(cells), integerText(limits->decisionThreshold),
                              dose(limits->doseAtDecisionThreshold),
                              std::isfinite(limits->detectionLimit)
                                  ? w.fixed(limits->detectionLimit, 1)
                                  : std::string(Absent),
                              dose(limits->doseAtDetectionLimit)});
    }
    doc.blocks.push_back(ReportHeading{"Screening"});
    doc.blocks.push_back(std::move(table));
    doc.blocks.push_back(ReportParagraph{
        "For as many cells as each case scored: a count of aberrations above the decision "
        "threshold shows an exposure at the 5% level; an exposure giving the detection limit "
        "would be missed in only 10% of samples. Each with the dose it stands for on the "
        "curve."});
    if (in.control)
        doc.blocks.push_back(ReportParagraph{
            "Against the control sample of " + integerText(in.control->aberrations) +
            " aberrations in " + integerText(in.control->cells) +
            " cells, by the exact conditional (binomial) test, in place of the background."});
}

void addBackgroundTests(ReportDocument &doc, const CaseReportInput &in, const Writer &w) {
    if (!in.backgroundTest)
        return;
    ReportTable table;
    table.header = {"Case", "N", "X", "Expected", "p", "Outcome"};
    table.numeric = {false, true, true, true, true, false};
    std::optional<BackgroundSource> source;
    for (std::size_t i = 0; i < in.cases.size(); ++i) {
        const std::string label = caseLabel(in.cases[i], i);
        const CaseSummary &s = in.cases[i].assessment.summary;
        const auto test = caseBackgroundTest(in.plan, s, in.control);
        if (!test) {
            table.rows.push_back({label, integerText(s.cells), integerText(s.aberrations),
                                  "no background to test against"});
            continue;
        }
        if (!*test) {
            table.rows.push_back({label, integerText(s.cells), integerText(s.aberrations),
                                  numbersInNotation(test->error(), w.separator)});
            continue;
        }
        const CaseBackgroundTest &t = **test;
        source = t.source;
        table.rows.push_back({label, integerText(t.cells), integerText(t.aberrations),
                              w.fixed(t.expectedCount, DoseDecimals),
                              significantText(t.comparison.pValue, 4, w.separator),
                              backgroundVerdict(t.comparison)});
    }
    doc.blocks.push_back(ReportHeading{"Is the count above the background?"});
    doc.blocks.push_back(std::move(table));
    const std::string against =
        in.control ? "conditional (binomial) test against the control's " +
                         integerText(in.control->aberrations) + " aberrations in " +
                         integerText(in.control->cells) + " cells"
        : source == BackgroundSource::ExpectedTranslocations
            ? "Poisson test against the expected background count of translocations in the "
              "cells, the painted counts as scored"
            : "Poisson test against the curve's background C as a known rate per cell";
    doc.blocks.push_back(ReportParagraph{
        "Each case's count X in its N cells by the exact two-sided " + against +
        " (Expected: the count it gives in N cells). Two-sided by minimum likelihood; "
        "exposed when p < 0" +
        std::string(1, w.separator) +
        "05 and the count is above the background, the very test of the decision threshold."});
}

// Gathers the notes of each assessment and then those of its single estimates. The latter carry
// the method's name after the case label, as a case may have several estimates.
void addNotes(ReportDocument &doc, const CaseReportInput &in) {
    ReportKeyValues list;
    for (std::size_t i = 0; i < in.cases.size(); ++i) {
        const std::string label = caseLabel(in.cases[i], i);
        const CaseAssessment &a = in.cases[i].assessment;
        for (const std::string &note : a.notes)
            list.rows.emplace_back(label, numbersInNotation(note, in.separator));
        for (const DoseEstimate &e : a.estimates) {
            // A row without a result says why in the table already.
            if (e.note && (anyValue(e.yield) || anyValue(e.dose)))
                list.rows.emplace_back(label + ", " + std::string(nameOf(e.method)),
                                       numbersInNotation(*e.note, in.separator));
        }
    }
    doc.blocks.push_back(ReportHeading{"Notes"});
    // The section is written even when there is nothing to report, so that "None." can be told
    // apart from a section left out.
    if (list.rows.empty())
        doc.blocks.push_back(ReportParagraph{"None."});
    else
        doc.blocks.push_back(std::move(list));
}

// The ratio grows with the rows but stays between 0.45 and 1.3. Ten rows give (140 + 90) / 480,
// about 0.48; nine or fewer stay at the lower bound, and a full chart of 40, which works out at
// about 1.35, is held at 1.3.
double chartAspect(std::size_t rows) {
    return std::clamp((static_cast<double>(rows) * 14 + 90) / 480, 0.45, 1.3);
}

void addPlots(ReportDocument &doc, const CaseReportInput &in) {
    doc.blocks.push_back(ReportHeading{"Plot"});
    const std::string title = yieldTitle(in.assay);
    const std::string primary(nameOf(in.plan.primary));
    const auto primaryOf = [&in](const ReportCase &c) {
        return c.assessment.estimateBy(in.plan.primary);
    };
    if (in.cases.size() == 1 && primaryOf(in.cases[0])) {
        const DoseEstimate &e = *primaryOf(in.cases[0]);
        const std::string band =
            in.plan.curve.fittedCount > 0 ? "; the band is the curve's 95% confidence band." : ".";
        const auto &bayes = in.cases[0].assessment.bayes;
        const bool posterior = bayes && *bayes;
        doc.blocks.push_back(ReportParagraph{
            "The case on the curve by the primary method, " + primary +
            ": its yield and dose with their limits" + band +
            (posterior ? " Below it, the Bayesian posterior density of the dose, its peak scaled "
                         "to a third of the yield axis, with its 95% highest-posterior-density "
                         "interval shaded."
                       : "")});
        Chart chart = curveChart(in.plan.curve, CaseMarks{e.yield, e.dose}, title, in.separator);
        if (posterior)
            addPosteriorDensity(chart, in.plan.curve, in.cases[0].counts.cells,
                                in.cases[0].counts.aberrations, in.plan.prior, **bayes);
        doc.blocks.push_back(ReportChart{std::move(chart)});
        return;
    }
    if (in.cases.size() > 1) {
        const std::string low = significantText(in.bands.low, CurveDigits, in.separator);
        const std::string high = significantText(in.bands.high, CurveDigits, in.separator);
        doc.blocks.push_back(ReportParagraph{"The cases' doses by the primary method, " + primary +
                                             ", with their limits, coloured by dose band: below " +
                                             low + " Gy, " + low + " to " + high + " Gy, " + high +
                                             " Gy and above."});
        // One dose axis for all the charts, so that rows on different pages compare.
        double axisEnd = 0;
        for (const ReportCase &c : in.cases) {
            const DoseEstimate *e = primaryOf(c);
            if (!e)
                continue;
            for (const auto &dose : {e->dose.upper, e->dose.value})
                if (dose && std::isfinite(*dose))
                    axisEnd = std::max(axisEnd, *dose);
        }
        for (std::size_t start = 0; start < in.cases.size(); start += TriageRowsPerChart) {
            const std::size_t end = std::min(in.cases.size(), start + TriageRowsPerChart);
            std::vector<TriageRow> rows;
            for (std::size_t i = start; i < end; ++i) {
                const DoseEstimate *e = primaryOf(in.cases[i]);
                rows.push_back({caseLabel(in.cases[i], i), e ? e->dose : Bounds{}});
            }
            ReportChart chart{triageChart(rows, in.bands, in.separator, axisEnd)};
            chart.aspect = chartAspect(rows.size());
            doc.blocks.push_back(std::move(chart));
        }
    }
    doc.blocks.push_back(ReportChart{curveChart(in.plan.curve, std::nullopt, title, in.separator)});
}

} // namespace

std::string methodInWords(Method method, char separator) {
    const std::string z = "1" + std::string(1, separator) + "96";
    switch (method) {
    case Method::Normal:
        return "normal approximation: the yield's limits n/N \u2213 " + z +
               "\u00b7\u221an/N, each read off the curve";
    case Method::ExactPoisson:
        return "exact Poisson (Garwood) 95% limits of the count, read off the curve";
    case Method::Merkle83:
        return "Merkle's method, 83% limits of the count against the curve's 83% confidence band";
    case Method::Merkle95:
        return "Merkle's method, 95% limits of the count against the curve's 95% confidence band";
    case Method::Bayes:
        return "Bayesian posterior mode with the 95% highest-posterior-density interval "
               "(Higueras et al. 2015)";
    case Method::Delta:
        break;
    }
    return "delta method: D \u2213 " + z +
           "\u00b7sd of the dose, from the curve's covariance and the variance of the yield";
}

ReportDocument caseReport(const CaseReportInput &in) {
    const Writer w{in.separator};
    ReportDocument doc;
    doc.title = "Biological dose assessment";
    doc.program = "Karvela " + in.version;
    doc.date = in.date;
    addDetails(doc, in);
    addCurve(doc, in, w);
    addAssay(doc, in, w);
    addMethods(doc, in, w);
    addCounts(doc, in, w);
    addWholeBody(doc, in, w);
    addBayes(doc, in, w);
    addPartialBody(doc, in, w);
    addHeterogeneous(doc, in, w);
    addMixedField(doc, in, w);
    addScreening(doc, in, w);
    addBackgroundTests(doc, in, w);
    addNotes(doc, in);
    addPlots(doc, in);
    doc.signature = {"Analyst", "Reviewer"};
    return doc;
}

} // namespace karvela
