// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/cases_csv.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace karvela {

namespace {

// Reads a table of cases one line at a time. CasesReader::read takes the first line that is not
// blank as the header, which fixes the dialect and the place of each column; later lines become
// rows read by that layout. A bad row is reported and reading goes on, while a bad header ends it,
// as no row can be understood without one. finish is asked after the last line and reports a text
// that had no header. readCasesCsv splits a whole text into lines and drives the reader through
// these calls.
constexpr std::string_view ColumnRule =
    "the first line names the columns: an optional ID, then N and X, or C0, C1, ... Ck";

} // namespace

CasesReader::CasesReader(std::string fileName) : m_fileName(std::move(fileName)) {}

Expected<CasesReader::Columns, FileError> CasesReader::header(const csv::Line &line,
                                                              const csv::FieldViews &fields) const {
    Columns columns;
    columns.count = csv::withoutTrailingEmpty(fields);
    std::vector<std::optional<std::size_t>> distribution;
    const auto at = [&](std::size_t i, std::string message) {
        return FileError{{}, line.number(), fields[i].column, std::move(message)};
    };
    for (std::size_t i = 0; i < columns.count; ++i) {
        const std::string name = csv::lowered(fields[i].text);
        std::optional<std::size_t> *slot = nullptr;
        if (name.empty())
            return at(i, "a column has no name; " + std::string(ColumnRule));
        if (name == "id") {
            slot = &columns.id;
        } else if (name == "n") {
            slot = &columns.cells;
        } else if (name == "x") {
            slot = &columns.aberrations;
        } else if (const auto count = csv::countColumnIndex(name)) {
            const std::size_t k = *count;
            if (k >= fields.size())
                return at(i, "column " + csv::quoted(fields[i].text) +
                                 " needs the columns C0, C1, ... before it, and this header has "
                                 "too few columns for them");
            if (distribution.size() <= k)
                distribution.resize(k + 1);
            slot = &distribution[k];
        } else {
            return at(i, "unknown column " + csv::quoted(fields[i].text) + "; " +
                             std::string(ColumnRule));
        }
        if (*slot)
            return at(i, "column " + csv::quoted(fields[i].text) + " appears twice");
        *slot = i;
    }
    const auto missing = [&](std::string message) {
        return FileError{{}, line.number(), 1, std::move(message)};
    };
    auto counts = csv::countColumns(columns.cells.has_value(), columns.aberrations.has_value(),
                                    distribution, "no counts: " + std::string(ColumnRule));
    if (!counts)
        return missing(counts.error());
    columns.distribution = std::move(*counts);
    return columns;
}

Expected<CaseRow, FileError> CasesReader::row(const csv::Line &line,
                                              const csv::FieldViews &fields) const {
    const Columns &columns = *m_columns;
    const std::size_t used = csv::withoutTrailingEmpty(fields);
    if (used > columns.count || fields.size() < columns.count) {
        const int column = used > columns.count ? fields[columns.count].column : line.endColumn();
        return FileError{{},
                         line.number(),
                         column,
                         "this row has " + integerText(static_cast<std::int64_t>(used)) +
                             " fields, but the header names " +
                             integerText(static_cast<std::int64_t>(columns.count)) + " columns"};
    }
    const auto at = [&](std::size_t column, std::string message) {
        return FileError{{}, line.number(), fields[column].column, std::move(message)};
    };
    CaseRow row;
    row.line = line.number();
    if (columns.id)
        row.id.emplace(fields[*columns.id].text);
    if (columns.cells) {
        std::int64_t values[2] = {0, 0};
        const std::pair<std::size_t, const char *> counts[] = {{*columns.cells, "N"},
                                                               {*columns.aberrations, "X"}};
        for (int i = 0; i < 2; ++i) {
            auto value = csv::countValue(fields[counts[i].first].text, m_dialect);
            if (!value)
                return at(counts[i].first, csv::countMessage(counts[i].second, value.error()));
            values[i] = *value;
        }
        row.counts = pointFromTotals(0, values[0], values[1]);
        if (row.counts.cells == 0)
            return at(*columns.cells, "no cells were scored (N = 0)");
    } else {
        std::vector<std::int64_t> distribution;
        distribution.reserve(columns.distribution.size());
        for (std::size_t k = 0; k < columns.distribution.size(); ++k) {
            const std::size_t column = columns.distribution[k];
            auto value = csv::countValue(fields[column].text, m_dialect);
            if (!value)
                return at(column, csv::countMessage(csv::distributionName(k), value.error()));
            distribution.push_back(*value);
        }
        row.counts = pointFromDistribution(0, std::move(distribution));
        if (row.counts.cells > MaxCount || row.counts.aberrations > MaxCount)
            return at(columns.distribution[0], "the counts of this row add up to more than this "
                                               "program can count exactly");
        if (row.counts.cells == 0)
            return at(columns.distribution[0], "no cells were scored (C0, C1, ... are all 0)");
    }
    return row;
}

std::optional<Expected<CaseRow, FileError>> CasesReader::read(std::string_view text) {
    const int number = ++m_number;
    if (number == 1)
        text = csv::withoutByteOrderMark(text);
    text = csv::withoutCarriageReturn(text);
    const auto named = [&](FileError e) {
        e.file = m_fileName;
        return std::optional<Expected<CaseRow, FileError>>(std::move(e));
    };
    if (m_headerError)
        return std::nullopt;
    if (csv::trimmed(text).empty())
        return std::nullopt;
    const csv::Line line(text, number);
    if (!m_columns)
        m_dialect = csv::dialectOfHeader(text);
    if (auto problem = line.split(csv::separatorOf(m_dialect), m_fields)) {
        if (!m_columns)
            m_headerError = *problem;
        return named(std::move(*problem));
    }
    if (!m_columns) {
        auto columns = header(line, m_fields);
        if (!columns) {
            m_headerError = columns.error();
            return named(columns.error());
        }
        m_columns = std::move(*columns);
        return std::nullopt;
    }
    auto result = row(line, m_fields);
    if (!result)
        return named(result.error());
    return std::optional<Expected<CaseRow, FileError>>(std::move(*result));
}

// Neither a header nor a header error means that no line had any text, so a file of blank lines
// counts as empty too.
std::optional<FileError> CasesReader::finish() const {
    if (m_columns || m_headerError)
        return std::nullopt;
    return FileError{m_fileName, 0, 0, "the file is empty; " + std::string(ColumnRule)};
}

CasesTable readCasesCsv(std::string_view text, std::string_view fileName) {
    CasesTable table;
    CasesReader reader{std::string(fileName)};
    std::size_t start = 0;
    while (start < text.size() && !reader.failed()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // No result means a line with nothing to report: a blank one or an accepted header.
        if (auto result = reader.read(text.substr(start, end - start))) {
            if (*result)
                table.cases.push_back(std::move(**result));
            else
                table.errors.push_back(result->error());
        }
        // Steps over the line feed. After a last line without one, start passes the end of the
        // text and the loop stops; a closing line feed adds no extra line.
        start = end + 1;
    }
    if (auto empty = reader.finish())
        table.errors.push_back(std::move(*empty));
    return table;
}

} // namespace karvela
