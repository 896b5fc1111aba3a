// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The results as CSV: one row per case and method, and with the partial-body
// estimate one more "dolphin" row per case. A value that is not defined, or
// not a finite number, is an empty field. The case's own yield is case_yield,
// the method's yield and its limits yield_lower, yield, yield_upper; the last
// column, notes, holds the case's notes and then the row's own (the method's
// note, or why there is no partial-body estimate), joined by "; ". The command line writes this and
// the window exports it, so a laboratory's scripts read both alike.

#include "core/assessment/case_assessment.h"

#include <optional>
#include <string>
#include <string_view>

namespace karvela {

std::string resultsCsvHeader(bool partial);
// The rows of one case; partial says whether the header has the partial-body
// columns.
std::string resultsCsvRows(const std::optional<std::string> &id, const CaseAssessment &result,
                           bool partial);
// The same rows appended to out: a writer of many cases reuses one buffer.
void appendResultsCsvRows(std::string &out, const std::optional<std::string> &id,
                          const CaseAssessment &result, bool partial);
// Some number of the case is not finite and its field is left empty.
bool leavesOutNumbers(const CaseAssessment &result);

// A field quoted when it holds a comma, a quote, a line break or another
// control character. One that a spreadsheet would take for a formula (it
// starts with =, +, -, @, a tab or a carriage return) is also quoted, with a
// ' put in front, so that it opens as the text it is.
std::string csvField(std::string_view text);
void appendCsvField(std::string &out, std::string_view text);

} // namespace karvela
