// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The laboratories as a window's table holds them: a name and a dose typed
// in the user's notation on each row. Read into the results a comparison
// takes, or the first row's problem in words; a row left empty in both cells
// is no laboratory and is passed over.

#include "core/common/expected.h"
#include "core/interlab/lab_results_csv.h"

#include <optional>
#include <string>
#include <vector>

namespace karvela {

struct TypedLab {
    std::string lab;
    std::string dose;
};

// The rows' errors name them from 1, as the table numbers them.
Expected<std::vector<LabResult>, std::string> typedLabResults(const std::vector<TypedLab> &rows,
                                                              char separator);

// A dose typed in the notation of the separator: digits with at most that
// one separator, no sign, no exponent; otherwise the reason, "the dose is
// missing" or "\"2.5\" is not a dose in Gy (write it as 2,5)".
Expected<double, std::string> typedDose(const std::string &text, char separator);

} // namespace karvela
