// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/cases_csv_writer.h"

#include "core/common/csv_fields.h"
#include "core/text/number_text.h"

#include <algorithm>

namespace karvela {

namespace {

// Quoted when it holds a separator, a quote, a tab or a carriage return, so
// that the reader gives back the very text; unlike the results file's IDs, no
// mark is put in front of a formula-like ID, which would come back with it.
std::string idField(std::string_view id) {
    // A semicolon or a tab forces quotes too, although the rows here are joined with commas only.
    // A line feed needs no test, because casesCsv refuses such an ID before it writes a field.
    const bool quoted = id.find_first_of(",;\"\t\r") != std::string_view::npos;
    if (!quoted)
        return std::string(id);
    std::string out = "\"";
    for (const char c : id) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

std::string rowName(const CaseRow &c, std::size_t index) {
    if (c.id && !c.id->empty())
        return "case " + csv::quoted(*c.id);
    return "case " + integerText(static_cast<std::int64_t>(index + 1));
}

} // namespace

Expected<std::string, CasesCsvRefusal> casesCsv(const std::vector<CaseRow> &cases) {
    const bool anyId =
        std::any_of(cases.begin(), cases.end(), [](const CaseRow &c) { return c.id.has_value(); });
    std::size_t width = 0;
    std::optional<std::size_t> firstTotals;
    std::optional<std::size_t> firstDistribution;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CaseRow &c = cases[i];
        if (c.id && c.id->find('\n') != std::string::npos)
            return CasesCsvRefusal{rowName(c, i) +
                                   ": its ID holds a line break, which a cases file cannot keep"};
        if (c.counts.distribution.empty())
            firstTotals = firstTotals.value_or(i);
        else
            firstDistribution = firstDistribution.value_or(i);
        width = std::max(width, c.counts.distribution.size());
    }
    if (firstTotals && firstDistribution)
        return CasesCsvRefusal{
            rowName(cases[*firstTotals], *firstTotals) + " has only its totals N and X, and " +
            rowName(cases[*firstDistribution], *firstDistribution) +
            " its cells C0, C1, ...; a cases file holds one form or the other. Type the "
            "distribution of every case, or save the two kinds apart"};
    std::string out = anyId ? "ID," : "";
    if (firstDistribution) {
        for (std::size_t k = 0; k < width; ++k)
            out += (k ? ",C" : "C") + integerText(static_cast<std::int64_t>(k));
    } else {
        out += "N,X";
    }
    out += '\n';
    for (const CaseRow &c : cases) {
        if (anyId)
            out += idField(c.id.value_or("")) + ',';
        if (c.counts.distribution.empty()) {
            out += integerText(c.counts.cells) + ',' + integerText(c.counts.aberrations);
        } else {
            for (std::size_t k = 0; k < width; ++k) {
                if (k)
                    out += ',';
                out += k < c.counts.distribution.size() ? integerText(c.counts.distribution[k])
                                                        : std::string("0");
            }
        }
        out += '\n';
    }
    return out;
}

} // namespace karvela
