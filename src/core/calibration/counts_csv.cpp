// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/counts_csv.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>

namespace karvela {

namespace {

using csv::countValue;
using csv::Field;
using csv::Line;
using csv::lowered;
using csv::quoted;
using csv::trimmed;
using csv::withoutTrailingEmpty;

// Where the counts are: N and X, or C0..Ck.
struct Columns {
    // The width each row is held to: a row may not fill a field past it, nor end before it. For
    // the header D,N,X,, it is 3.
    std::size_t count = 0; // named columns; empty ones may follow
    // Like the columns below, an index from 0 into a row's fields, not the column in characters
    // that an error reports.
    std::size_t dose = 0;
    // Once headerColumns() succeeds, this and aberrations are either both set, with distribution
    // empty, or both unset. readCountsCsv() tells the two layouts apart by this one.
    std::optional<std::size_t> cells;
    std::optional<std::size_t> aberrations;
    // Entry k is the field with the number of cells that have k aberrations, so the header may
    // list C0, C1, ... in any order.
    std::vector<std::size_t> distribution; // column of C0, C1, ...
};

constexpr std::string_view ColumnRule =
    "the first line names the columns: D, then N and X, or C0, C1, ... Ck";

// Each name leads to a slot, and the slot takes the field's index; a slot already filled means a
// column named twice. Which columns may stand together is settled afterwards by countColumns(),
// when the whole header has been seen. The errors leave the file name empty, for readCountsCsv()
// to fill in.
Expected<Columns, FileError> headerColumns(const Line &line, const std::vector<Field> &fields) {
    Columns columns;
    columns.count = withoutTrailingEmpty(fields);
    std::optional<std::size_t> dose;
    std::vector<std::optional<std::size_t>> distribution;
    const auto at = [&](std::size_t i, std::string message) {
        return FileError{{}, line.number(), fields[i].column, std::move(message)};
    };
    for (std::size_t i = 0; i < columns.count; ++i) {
        const std::string name = lowered(fields[i].text);
        std::optional<std::size_t> *slot = nullptr;
        // Empty names at the end are not counted in columns.count, so this one has a named column
        // after it, as in D,,N,X.
        if (name.empty())
            return at(i, "a column has no name; " + std::string(ColumnRule));
        if (name == "d") {
            slot = &dose;
        } else if (name == "n") {
            slot = &columns.cells;
        } else if (name == "x") {
            slot = &columns.aberrations;
        } else if (const auto count = csv::countColumnIndex(name)) {
            const std::size_t k = *count;
            // This has to come before the resize: D,C999999999 would otherwise ask for a billion
            // entries, and the largest std::size_t, given for a number too big to hold, would wrap
            // to 0 in k + 1. D,C1 passes, since 1 is below its 2 fields, and countColumns() then
            // reports the missing C0.
            if (k >= fields.size())
                return at(i, "column " + quoted(fields[i].text) +
                                 " needs the columns C0, C1, ... before it, and this header has "
                                 "too few columns for them");
            if (distribution.size() <= k)
                distribution.resize(k + 1);
            // Taken after the resize, which may move the entries.
            slot = &distribution[k];
        } else {
            return at(i,
                      "unknown column " + quoted(fields[i].text) + "; " + std::string(ColumnRule));
        }
        // C1 and C01 give the same k and so are the same column here.
        if (*slot)
            return at(i, "column " + quoted(fields[i].text) + " appears twice");
        *slot = i;
    }
    // A column that is not there has no place of its own, so these errors point at the start of
    // the header line.
    const FileError atStart{{}, line.number(), 1, {}};
    const auto missing = [&](std::string message) {
        FileError e = atStart;
        e.message = std::move(message);
        return e;
    };
    if (!dose)
        return missing("no column D (dose in Gy); " + std::string(ColumnRule));
    columns.dose = *dose;
    auto counts =
        csv::countColumns(columns.cells.has_value(), columns.aberrations.has_value(), distribution,
                          "no counts: after D come either N and X, or C0, C1, ... Ck");
    if (!counts)
        return missing(counts.error());
    columns.distribution = std::move(*counts);
    return columns;
}

// The dialect's decimal separator, the other one refused with a message
// that says which one the file takes.
Expected<double, std::string> doseValue(const std::string &text, CsvDialect dialect) {
    if (text.empty())
        return std::string("the dose is missing");
    std::string number = text;
    const char other = dialect == CsvDialect::Comma ? ',' : '.';
    // Looked for before the parse, which would only say that the text is not a number.
    if (number.find(other) != std::string::npos) {
        return dialect == CsvDialect::Comma
                   ? "the dose " + quoted(text) +
                         " has a decimal comma, but the file is comma-separated and takes a "
                         "decimal point"
                   : "the dose " + quoted(text) +
                         " has a decimal point, but the file is semicolon-separated and takes a "
                         "decimal comma";
    }
    // std::from_chars knows the decimal point alone, whatever the locale, so 0,5 becomes 0.5. A
    // text with two commas, as 1,2,3, becomes 1.2.3 and is refused below because the parse stops
    // before its end.
    if (dialect == CsvDialect::Semicolon)
        std::replace(number.begin(), number.end(), ',', '.');
    double value = 0;
    const char *end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    if (ec == std::errc::result_out_of_range)
        return "the dose " + quoted(text) + " is out of range";
    // from_chars also accepts inf and nan, which are no doses, and it stops without an error at
    // the first character it cannot use: 0.5Gy is only caught by ptr != end.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return "the dose " + quoted(text) + " is not a number";
    if (value < 0)
        return "the dose " + quoted(text) + " is negative";
    // -0 gets past the test above, since it is not less than 0.
    return value == 0 ? 0.0 : value; // no negative zero
}

std::string doseText(double dose, CsvDialect dialect) {
    return shortestText(dose, dialect == CsvDialect::Semicolon ? ',' : '.');
}

} // namespace

// The first line that is not blank becomes the header and settles the dialect and the columns;
// each later one is checked for its width, parsed and turned into one point. The helpers' errors
// carry no file name, so they pass through failed() on their way out.
Expected<CountsTable, FileError> readCountsCsv(std::string_view text, std::string_view fileName) {
    const auto failed = [&](FileError e) {
        e.file = std::string(fileName);
        return e;
    };
    text = csv::withoutByteOrderMark(text);

    CountsTable table;
    std::optional<Columns> columns;
    char separator = ',';
    std::size_t start = 0;
    // Blank lines are skipped but still counted, so that number stays the line an editor shows. A
    // line end at the very end of the text starts no further line.
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view content =
            csv::withoutCarriageReturn(text.substr(start, end - start));
        start = end + 1;
        if (trimmed(content).empty())
            continue;
        const Line line(content, number);

        if (!columns) {
            // Settled from the raw line, because the split needs to know the separator first.
            table.dialect = csv::dialectOfHeader(content);
            separator = csv::separatorOf(table.dialect);
            auto names = line.fields(separator);
            if (!names)
                return failed(names.error());
            auto header = headerColumns(line, *names);
            if (!header)
                return failed(header.error());
            columns = std::move(*header);
            continue;
        }

        auto fields = line.fields(separator);
        if (!fields)
            return failed(fields.error());
        const std::size_t used = withoutTrailingEmpty(*fields);
        // used leaves out the empty fields at the end and size() does not, so both tests are
        // needed. Under D,N,X the row 0.5,2000,55,, passes with 3 used; 0.5,2000 is refused for
        // its 2 fields; 0.5,2000, has 3 fields and passes, and its empty X is then reported as a
        // missing count.
        if (used > columns->count || fields->size() < columns->count) {
            // A row that is too long is marked at its first field past the header's columns, one
            // that is too short at its end.
            const int column =
                used > columns->count ? (*fields)[columns->count].column : line.endColumn();
            return failed(FileError{{},
                                    number,
                                    column,
                                    "this row has " + integerText(static_cast<std::int64_t>(used)) +
                                        " fields, but the header names " +
                                        integerText(static_cast<std::int64_t>(columns->count)) +
                                        " columns"});
        }
        const auto at = [&](std::size_t column, std::string message) {
            return failed(FileError{{}, number, (*fields)[column].column, std::move(message)});
        };

        auto dose = doseValue((*fields)[columns->dose].text, table.dialect);
        if (!dose)
            return at(columns->dose, dose.error());
        DosePoint point;
        if (columns->cells) {
            std::int64_t values[2] = {0, 0};
            const std::pair<std::size_t, std::string_view> counts[] = {
                {*columns->cells, "N"}, {*columns->aberrations, "X"}};
            for (int i = 0; i < 2; ++i) {
                const auto [column, name] = counts[i];
                auto value = countValue((*fields)[column].text, table.dialect);
                if (!value)
                    return at(column, csv::countMessage(name, value.error()));
                values[i] = *value;
            }
            point = pointFromTotals(*dose, values[0], values[1]);
            // Tested once both counts are read, so a malformed X is reported before N = 0.
            if (point.cells == 0)
                return at(*columns->cells, "no cells were scored (N = 0)");
        } else {
            std::vector<std::int64_t> distribution;
            distribution.reserve(columns->distribution.size());
            for (std::size_t k = 0; k < columns->distribution.size(); ++k) {
                const std::size_t column = columns->distribution[k];
                auto value = countValue((*fields)[column].text, table.dialect);
                if (!value)
                    return at(column, csv::countMessage(csv::distributionName(k), value.error()));
                distribution.push_back(*value);
            }
            point = pointFromDistribution(*dose, std::move(distribution));
            // countValue() holds each count to MaxCount, but not their sum: C0 = 2^53 with C1 = 1
            // already makes too many cells.
            if (point.cells > MaxCount || point.aberrations > MaxCount)
                return at(columns->distribution[0], "the counts of this row add up to more "
                                                    "than this program can count exactly");
            if (point.cells == 0)
                return at(columns->distribution[0], "no cells were scored (C0, C1, ... are all 0)");
        }
        table.points.push_back(std::move(point));
        // Kept in step with the points: entry i is the line of point i.
        table.lines.push_back(number);
    }
    // Without a header the text was blank throughout, so there is no place to name and line and
    // column are 0.
    if (!columns) {
        return failed(FileError{{}, 0, 0, "the file is empty; " + std::string(ColumnRule)});
    }
    return table;
}

std::string writeCountsCsv(std::span<const DosePoint> points, CsvDialect dialect) {
    const char separator = dialect == CsvDialect::Comma ? ',' : ';';
    // all_of is true of an empty list, so the first test is what gives a table without points the
    // header D,N,X. A single point without a distribution puts the whole table on N and X, since
    // all rows share one header.
    const bool distributions =
        !points.empty() && std::all_of(points.begin(), points.end(),
                                       [](const DosePoint &p) { return !p.distribution.empty(); });
    std::size_t width = 0;
    for (const DosePoint &point : points)
        width = std::max(width, point.distribution.size());

    std::string out = "D";
    if (distributions) {
        for (std::size_t k = 0; k < width; ++k)
            out += separator + ("C" + integerText(static_cast<std::int64_t>(k)));
    } else {
        out += separator + std::string("N") + separator + "X";
    }
    out += '\n';
    for (const DosePoint &point : points) {
        out += doseText(point.dose, dialect);
        if (distributions) {
            for (std::size_t k = 0; k < width; ++k) {
                out += separator;
                out += integerText(k < point.distribution.size() ? point.distribution[k] : 0);
            }
        } else {
            out +=
                separator + integerText(point.cells) + separator + integerText(point.aberrations);
        }
        out += '\n';
    }
    return out;
}

} // namespace karvela
