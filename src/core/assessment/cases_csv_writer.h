// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cases file written back: the same table the cases reader takes
// (cases_csv.h), so that a set of cases typed or edited in the window can be
// saved and opened again as it was.

#include "core/assessment/cases_csv.h"
#include "core/common/expected.h"

#include <string>
#include <vector>

namespace karvela {

// The CSV text of the cases, or why they cannot share one file. The header is
// ID (when some case has one), then N, X when every case has only its totals,
// or C0 ... Ck when every case has its distribution (a shorter one filled up
// with 0). The reader takes one form or the other for a whole file, so a set
// that mixes them is refused, as is an ID with a line break, which would
// split its row. A case without an ID beside cases with one comes back with
// an empty ID; blanks around an ID do not come back.
struct CasesCsvRefusal {
    std::string reason;
};
Expected<std::string, CasesCsvRefusal> casesCsv(const std::vector<CaseRow> &cases);

} // namespace karvela
