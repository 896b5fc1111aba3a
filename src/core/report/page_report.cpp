// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/report/page_report.h"

namespace karvela {

// Builds the report of one analysis page as a flat list of blocks in reading order: inputs,
// derived values, results, then the plot. The numbers arrive already as text, so nothing is
// computed or rounded here; the separator is only passed on to the chart.
ReportDocument pageReport(const PageReportInput &in) {
    ReportDocument doc;
    doc.title = "Biological dose assessment: " + in.page;
    doc.program = "Karvela " + in.version;
    doc.date = in.date;

    doc.blocks.push_back(ReportHeading{"Inputs"});
    doc.blocks.push_back(ReportParagraph{"Calibration curve: " + in.formula + "."});
    doc.blocks.push_back(ReportKeyValues{in.inputs});
    // Heading and list go in together, so an empty list leaves no bare heading behind.
    if (!in.derived.empty()) {
        doc.blocks.push_back(ReportHeading{"Derived from the inputs"});
        doc.blocks.push_back(ReportKeyValues{in.derived});
    }

    doc.blocks.push_back(ReportHeading{"Results"});
    doc.blocks.push_back(ReportParagraph{
        "Two-sided 95% limits, as the page computes them: of the yield from the Poisson "
        "distribution of the count, and of the dose read off the curve at the yield's limits."});
    // One flag per header cell; each row below must supply its four cells in this same order.
    ReportTable table{
        {"", "Lower limit", "Estimate", "Upper limit"}, {false, true, true, true}, {}};
    for (const PageReportInput::Row &row : in.results)
        table.rows.push_back({row.caption, row.lower, row.value, row.upper});
    doc.blocks.push_back(std::move(table));

    if (in.curve) {
        doc.blocks.push_back(ReportHeading{"Plot"});
        doc.blocks.push_back(
            ReportChart{curveChart(*in.curve, in.marks, in.yieldTitle, in.separator)});
    }
    doc.signature = {"Analyst", "Reviewer"};
    return doc;
}

} // namespace karvela
