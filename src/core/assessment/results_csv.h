// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The results as CSV: one row per case and method, and with the partial-body
// estimate one more "dolphin" row per case; with the heterogeneous estimate
// the rows "mixed-poisson-1" and "mixed-poisson-2" of its two components, and
// with a mixed gamma and neutron field "mixed-field-gamma",
// "mixed-field-neutron" and "mixed-field-total", whose yields are the case's
// with its limits. A value that is not defined, or
// not a finite number, is an empty field. The case's own yield is case_yield,
// the method's yield and its limits yield_lower, yield, yield_upper; the last
// column, notes, holds the case's notes and then the row's own (the method's
// note, or why there is no partial-body estimate), joined by "; ". The
// Bayesian row's dose is [HPD lower, mode, HPD upper], its yield the case's
// alone, and its note begins with bayesSummaryText. The command line writes this and
// the window exports it, so a laboratory's scripts read both alike.

#include "core/assessment/case_assessment.h"

#include <optional>
#include <string>
#include <string_view>

namespace karvela {

// fractions: the columns fraction_of_cells and fraction_irradiated (lower,
// value, upper), for the partial-body or the heterogeneous estimate. The
// second component's row has the complements of the first's, 1 - w and 1 - F1.
std::string resultsCsvHeader(bool fractions);
// The rows of one case; fractions says whether the header has those columns.
std::string resultsCsvRows(const std::optional<std::string> &id, const CaseAssessment &result,
                           bool fractions);
// The same rows appended to out: a writer of many cases reuses one buffer.
void appendResultsCsvRows(std::string &out, const std::optional<std::string> &id,
                          const CaseAssessment &result, bool fractions);
// The posterior's mean, sd and band probabilities in words, every digit kept:
// "posterior mean 1.93 Gy, sd 0.11 Gy; band probabilities [0, 1) 8.7e-22,
// [1, 2) 0.72, [2, inf) 0.28".
std::string bayesSummaryText(const BayesDoseEstimate &posterior);
// Some number of the case is not finite and its field is left empty.
bool leavesOutNumbers(const CaseAssessment &result);

// A field quoted when it holds a comma, a quote, a line break or another
// control character. One that a spreadsheet would take for a formula (it
// starts with =, +, -, @, a tab or a carriage return) is also quoted, with a
// ' put in front, so that it opens as the text it is.
std::string csvField(std::string_view text);
void appendCsvField(std::string &out, std::string_view text);

} // namespace karvela
