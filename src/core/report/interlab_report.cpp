// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/report/interlab_report.h"

#include "core/chart/interlab_chart.h"
#include "core/interlab/interlab_words.h"
#include "core/text/number_text.h"

#include <cstdint>

namespace karvela {

namespace {

constexpr int Digits = 6;
constexpr int ZDecimals = 2;

std::string gray(double x, char separator) {
    return significantText(x, Digits, separator) + " Gy";
}

} // namespace

std::string zScoreText(double z, char separator) {
    return fixedText(z, ZDecimals, separator);
}

ReportDocument interlabReport(const InterlabReportInput &in) {
    const InterlabComparison &c = in.comparison;
    const char sep = in.separator;
    ReportDocument doc;
    doc.title = "Interlaboratory comparison";
    doc.program = "Karvela " + in.version;
    doc.date = in.date;

    doc.blocks.push_back(ReportHeading{"Comparison"});
    ReportKeyValues about;
    about.rows.emplace_back("Comparison",
                            in.comparisonName.empty() ? ReportBlank : in.comparisonName);
    about.rows.emplace_back("Doses", in.source);
    about.rows.emplace_back("Laboratories", integerText(static_cast<std::int64_t>(in.labs.size())));
    about.rows.emplace_back("Algorithm", std::string(titleOf(c.algorithm)) + " (ISO 13528:2015)");
    about.rows.emplace_back("Assigned value", c.referenceDose
                                                  ? "the reference dose given to the samples, " +
                                                        gray(*c.referenceDose, sep)
                                                  : std::string("the laboratories' robust mean"));
    doc.blocks.push_back(std::move(about));

    doc.blocks.push_back(ReportHeading{"Results"});
    ReportKeyValues results;
    results.rows.emplace_back(assignedInWords(c), gray(c.assigned, sep));
    results.rows.emplace_back(robustSdInWords(c), gray(c.robustSd, sep));
    results.rows.emplace_back(uncertaintyInWords(c, sep), gray(c.uAssigned, sep));
    results.rows.emplace_back("z-score of a laboratory's dose x", zScoreInWords(c));
    doc.blocks.push_back(std::move(results));
    for (const std::string &note : comparisonNotes(c, in.labs.size(), sep))
        doc.blocks.push_back(ReportParagraph{note});

    doc.blocks.push_back(ReportHeading{"Laboratories"});
    ReportTable table;
    table.header = {"Laboratory", "Dose (Gy)", "z", "Reading"};
    table.numeric = {false, true, true, false};
    std::vector<ZScoreBar> bars;
    bars.reserve(in.labs.size());
    for (std::size_t i = 0; i < in.labs.size() && i < c.z.size(); ++i) {
        table.rows.push_back({in.labs[i].lab, shortestText(in.labs[i].dose, sep),
                              zScoreText(c.z[i], sep), std::string(nameOf(verdictOf(c.z[i])))});
        bars.push_back({in.labs[i].lab, c.z[i]});
    }
    doc.blocks.push_back(std::move(table));
    doc.blocks.push_back(
        ReportChart{zScoreChart(bars, "z-scores, " + std::string(titleOf(c.algorithm)), sep)});
    doc.blocks.push_back(ReportParagraph{
        "ISO 13528 reads |z| \u2264 2 as satisfactory, 2 < |z| < 3 as questionable (a warning "
        "signal) and |z| \u2265 3 as unsatisfactory (an action signal)."});
    doc.signature = {"Coordinator", "Reviewer"};
    return doc;
}

} // namespace karvela
