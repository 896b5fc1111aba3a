// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The report of an analysis page: the page's inputs, what follows from them,
// its results with their limits, and its curve with the case on it, each text
// as the page shows it.

#include "core/chart/case_charts.h"
#include "core/report/report_document.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karvela {

struct PageReportInput {
    struct Row {
        std::string caption;
        std::string lower;
        std::string value;
        std::string upper;
    };

    std::string version; // "1.0"
    std::string date;    // yyyy-mm-dd
    char separator = '.';
    std::string page; // the page's caption
    std::string formula;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::pair<std::string, std::string>> derived;
    std::vector<Row> results;
    std::string yieldTitle;
    std::optional<ExposureCurve> curve; // none: no dose to show on it
    CaseMarks marks;
};

ReportDocument pageReport(const PageReportInput &input);

} // namespace karvela
