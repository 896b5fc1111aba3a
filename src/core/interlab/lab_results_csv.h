// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The results of an interlaboratory comparison as a CSV table: a header that
// names the columns lab and dose, in any order and letter case, then one
// laboratory to a row. Other columns are read past. The lexical rules are
// those of the other tables (csv_fields.h): comma-separated with a decimal
// point or semicolon-separated with a decimal comma, RFC 4180 quotes, CR LF
// or LF. A comparison needs every laboratory, so the first bad row refuses
// the whole file.

#include "core/common/csv_fields.h"
#include "core/common/expected.h"
#include "core/common/file_error.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvela {

struct LabResult {
    std::string lab;
    double dose = 0; // Gy
    int line = 0;    // of the file, or the row of a table, from 1

    bool operator==(const LabResult &) const = default;
};

struct LabResults {
    std::vector<LabResult> labs;
    CsvDialect dialect = CsvDialect::Comma;
};

// fileName only goes into the errors.
Expected<LabResults, FileError> readLabResultsCsv(std::string_view text, std::string_view fileName);

// A dose as a field of the dialect holds it: the decimal separator of the
// dialect, the other one refused, no negative or non-finite dose. As the
// window's table reads a typed dose, too.
Expected<double, std::string> labDoseValue(std::string_view text, CsvDialect dialect);

// The table that readLabResultsCsv reads back: the header lab,dose, the labs
// quoted where they must be, the doses in their shortest exact digits; the
// reason instead when a lab's name holds a line break, which no row can keep.
struct LabResultsCsvRefusal {
    std::string message;
};
Expected<std::string, LabResultsCsvRefusal>
writeLabResultsCsv(std::span<const LabResult> labs, CsvDialect dialect = CsvDialect::Comma);

} // namespace karvela
