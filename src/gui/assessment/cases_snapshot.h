// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The counts and revisions of every row of the cases table, as a
// recomputation reads them. Made once and never changed, and shared: each
// keystroke in a coefficient starts a run over every case, and the runs of a
// word typed read one copy of a hundred thousand cases rather than one each.

#include "core/calibration/dose_point.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace karvela {

struct CasesSnapshot {
    std::vector<std::optional<DosePoint>> counts;
    std::vector<std::uint64_t> revisions;
};

} // namespace karvela
