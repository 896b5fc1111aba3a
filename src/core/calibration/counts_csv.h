// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The counts file of a calibration experiment: a CSV table with one dose
// point per row. The first line names the columns, in any order and any
// letter case: D (dose in Gy) and then either N and X (cells and aberrations)
// or C0, C1, ... Ck (cells with 0, 1, ... k aberrations; N and X are their
// sums). Either comma-separated with a decimal point, or, as spreadsheets in
// comma locales write it, semicolon-separated with a decimal comma: a ';' in
// the header line selects the second form. Blanks around fields, a UTF-8 byte
// order mark, blank lines, CR LF line ends, double-quoted fields and empty
// fields after the last column are all taken in their stride. Counts are
// whole numbers written with digits only.
//
// Errors name the line and the column (in characters, from 1) where the
// trouble starts, and the whole file is refused: no table is half read.

#include "core/calibration/dose_point.h"
#include "core/common/csv_fields.h"
#include "core/common/expected.h"
#include "core/common/file_error.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvela {

struct CountsTable {
    std::vector<DosePoint> points;
    std::vector<int> lines; // the line each point was read from
    CsvDialect dialect = CsvDialect::Comma;

    bool operator==(const CountsTable &) const = default;
};

// fileName only goes into the error.
Expected<CountsTable, FileError> readCountsCsv(std::string_view text, std::string_view fileName);

// The points as a counts file that readCountsCsv() reads back to the same
// points: D,C0,...,Ck (the longest distribution; shorter ones padded with
// zeros) when every point has a distribution, D,N,X otherwise. Doses are
// written with the fewest digits that read back to the same double.
std::string writeCountsCsv(std::span<const DosePoint> points, CsvDialect dialect);

} // namespace karvela
