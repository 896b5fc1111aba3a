// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The report of an interlaboratory comparison: where the doses came from,
// the algorithm, the assigned value, robust sd and u with what each of them
// is, the notes, every laboratory's dose, z-score and reading, and the
// z-score chart, closed by the coordinator's signature.

#include "core/interlab/interlab_comparison.h"
#include "core/interlab/lab_results_csv.h"
#include "core/report/report_document.h"

#include <string>
#include <vector>

namespace karvela {

struct InterlabReportInput {
    std::string version; // "1.0"
    std::string date;    // yyyy-mm-dd
    char separator = '.';

    // Where the doses came from, in words: a file's name, "typed in the window".
    std::string source;
    // The comparison's name as typed; empty prints a line to fill in by hand.
    std::string comparisonName;
    std::vector<LabResult> labs;
    InterlabComparison comparison; // of labs' doses, in their order
};

ReportDocument interlabReport(const InterlabReportInput &input);

// The z-score as the window's table and the report write it: two decimals.
std::string zScoreText(double z, char separator);

} // namespace karvela
