// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cases file: a CSV table with one case per row, under the lexical rules
// of the counts file (csv_fields.h). The first line names the columns, in any
// order and letter case: an optional ID, then N and X (cells and aberrations)
// or C0, C1, ... Ck (cells with 0, 1, ... k aberrations).
//
// Unlike the counts file, a bad row does not refuse the others: each row is a
// case of its own, so it is read, estimated and written on, one line at a
// time, and a file of any length takes the memory of one line. Only a bad
// header stops the reading.

#include "core/calibration/dose_point.h"
#include "core/common/csv_fields.h"
#include "core/common/expected.h"
#include "core/common/file_error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvela {

struct CaseRow {
    std::optional<std::string> id; // none without an ID column
    DosePoint counts;              // its dose unused
    int line = 0;

    bool operator==(const CaseRow &) const = default;
};

class CasesReader {
public:
    // fileName only goes into the errors.
    explicit CasesReader(std::string fileName);

    // One line of the file without its line feed, numbered from 1. Nothing for
    // the header and blank lines; an error for a bad row or a bad header, and
    // nothing more for any line after a bad header.
    std::optional<Expected<CaseRow, FileError>> read(std::string_view line);

    // After the last line: the error of a file without a header, if so.
    std::optional<FileError> finish() const;

    // The header was refused: no row after it can be read.
    bool failed() const { return m_headerError.has_value(); }

private:
    struct Columns {
        std::size_t count = 0; // named columns; empty ones may follow
        std::optional<std::size_t> id;
        std::optional<std::size_t> cells;
        std::optional<std::size_t> aberrations;
        std::vector<std::size_t> distribution;
    };

    Expected<Columns, FileError> header(const csv::Line &line, const csv::FieldViews &fields) const;
    Expected<CaseRow, FileError> row(const csv::Line &line, const csv::FieldViews &fields) const;

    std::string m_fileName;
    int m_number = 0;
    CsvDialect m_dialect = CsvDialect::Comma;
    std::optional<Columns> m_columns;
    std::optional<FileError> m_headerError;
    // Reused from line to line, as the views into each line.
    csv::FieldViews m_fields;
};

struct CasesTable {
    std::vector<CaseRow> cases;
    std::vector<FileError> errors; // of the rows, in order; a bad header's alone
};

// The whole text at once, line by line through a CasesReader.
CasesTable readCasesCsv(std::string_view text, std::string_view fileName);

} // namespace karvela
