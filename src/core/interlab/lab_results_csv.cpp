// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/interlab/lab_results_csv.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace karvela {

namespace {

constexpr std::string_view ColumnRule =
    "the first line names the columns lab and dose (in Gy), in any order";

std::string labField(std::string_view lab, char separator) {
    const bool quoted = lab.find_first_of("\"\t\r") != std::string_view::npos ||
                        lab.find(separator) != std::string_view::npos;
    if (!quoted)
        return std::string(lab);
    std::string out = "\"";
    for (const char c : lab) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

} // namespace

Expected<double, std::string> labDoseValue(std::string_view text, CsvDialect dialect) {
    if (text.empty())
        return std::string("the dose is missing");
    std::string number(text);
    const char other = dialect == CsvDialect::Comma ? ',' : '.';
    if (number.find(other) != std::string::npos)
        return dialect == CsvDialect::Comma
                   ? "the dose " + csv::quoted(text) +
                         " has a decimal comma, but the file is comma-separated and takes a "
                         "decimal point"
                   : "the dose " + csv::quoted(text) +
                         " has a decimal point, but the file is semicolon-separated and takes a "
                         "decimal comma";
    if (dialect == CsvDialect::Semicolon)
        std::replace(number.begin(), number.end(), ',', '.');
    double value = 0;
    const char *end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    if (ec == std::errc::result_out_of_range)
        return "the dose " + csv::quoted(text) + " is out of range";
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return "the dose " + csv::quoted(text) + " is not a number";
    if (value < 0)
        return "the dose " + csv::quoted(text) + " is negative";
    return value == 0 ? 0.0 : value; // no negative zero
}

Expected<LabResults, FileError> readLabResultsCsv(std::string_view text,
                                                  std::string_view fileName) {
    const auto failure = [&](int line, int column, std::string message) {
        return FileError{std::string(fileName), line, column, std::move(message)};
    };
    LabResults results;
    text = csv::withoutByteOrderMark(text);
    std::optional<std::size_t> labColumn;
    std::optional<std::size_t> doseColumn;
    std::size_t named = 0;
    bool header = false;
    csv::FieldViews fields;
    std::unordered_map<std::string, int> lineOfLab;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view lineText =
            csv::withoutCarriageReturn(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (csv::trimmed(lineText).empty())
            continue;
        const csv::Line line(lineText, number);
        if (!header)
            results.dialect = csv::dialectOfHeader(lineText);
        if (auto problem = line.split(csv::separatorOf(results.dialect), fields)) {
            problem->file = std::string(fileName);
            return *problem;
        }
        if (!header) {
            header = true;
            named = csv::withoutTrailingEmpty(fields);
            for (std::size_t i = 0; i < named; ++i) {
                const std::string name = csv::lowered(fields[i].text);
                std::optional<std::size_t> *slot = name == "lab"    ? &labColumn
                                                   : name == "dose" ? &doseColumn
                                                                    : nullptr;
                if (!slot)
                    continue;
                if (*slot)
                    return failure(number, fields[i].column,
                                   "column " + csv::quoted(fields[i].text) + " appears twice");
                *slot = i;
            }
            if (!labColumn || !doseColumn)
                return failure(number, 1,
                               std::string(!labColumn && !doseColumn ? "no columns lab and dose"
                                           : !labColumn              ? "no column lab"
                                                                     : "no column dose") +
                                   "; " + std::string(ColumnRule));
            continue;
        }
        const std::size_t used = csv::withoutTrailingEmpty(fields);
        if (used > named)
            return failure(number, fields[named].column,
                           "this row has " + integerText(static_cast<std::int64_t>(used)) +
                               " fields, but the header names " +
                               integerText(static_cast<std::int64_t>(named)) + " columns");
        const std::size_t needed = std::max(*labColumn, *doseColumn) + 1;
        if (fields.size() < needed)
            return failure(number, line.endColumn(),
                           "this row ends before its " +
                               std::string(fields.size() <= *labColumn ? "lab" : "dose"));
        const csv::FieldView &lab = fields[*labColumn];
        const csv::FieldView &dose = fields[*doseColumn];
        if (lab.text.empty())
            return failure(number, lab.column, "the laboratory has no name");
        auto value = labDoseValue(dose.text, results.dialect);
        if (!value)
            return failure(number, dose.column, value.error());
        const auto [seen, fresh] = lineOfLab.emplace(std::string(lab.text), number);
        if (!fresh)
            return failure(number, lab.column,
                           "laboratory " + csv::quoted(lab.text) + " has a dose on line " +
                               integerText(seen->second) +
                               " already; a comparison takes one dose per laboratory");
        results.labs.push_back({std::string(lab.text), *value, number});
    }
    if (!header)
        return failure(0, 0, "the file is empty; " + std::string(ColumnRule));
    if (results.labs.size() < 2)
        return failure(0, 0,
                       "a comparison needs the doses of at least 2 laboratories; the file has " +
                           integerText(static_cast<std::int64_t>(results.labs.size())));
    return results;
}

Expected<std::string, LabResultsCsvRefusal> writeLabResultsCsv(std::span<const LabResult> labs,
                                                               CsvDialect dialect) {
    const char separator = csv::separatorOf(dialect);
    const char decimal = dialect == CsvDialect::Semicolon ? ',' : '.';
    std::string out = "lab";
    out += separator;
    out += "dose\n";
    for (const LabResult &l : labs) {
        if (l.lab.find('\n') != std::string::npos)
            return LabResultsCsvRefusal{"laboratory " + csv::quoted(l.lab) +
                                        ": its name holds a line break, which a CSV row cannot "
                                        "keep"};
        out += labField(l.lab, separator);
        out += separator;
        out += shortestText(l.dose, decimal);
        out += '\n';
    }
    return out;
}

} // namespace karvela
