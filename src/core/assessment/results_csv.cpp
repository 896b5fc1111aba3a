// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/results_csv.h"

#include "core/text/number_text.h"

#include <cmath>

namespace karvela {

namespace {

std::string number(double value) {
    return finiteNumberText(value).value_or(std::string());
}

std::string optionalNumber(const std::optional<double> &value) {
    return value ? number(*value) : std::string();
}

// Two commas are written whichever parts are absent, so the columns after them stay in place.
std::string bounds(const Bounds &b) {
    return optionalNumber(b.lower) + "," + optionalNumber(b.value) + "," + optionalNumber(b.upper);
}

// An absent value passes: it is undefined, not a number lost from the output.
bool finite(const std::optional<double> &value) {
    return !value || std::isfinite(*value);
}

bool finite(const Bounds &b) {
    return finite(b.lower) && finite(b.value) && finite(b.upper);
}

} // namespace

std::string csvField(std::string_view text) {
    // The test for empty text must come first, since front() needs a character.
    const bool formula =
        !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    bool quoted = formula;
    for (const char c : text) {
        // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
        // control characters without the cast.
        const auto byte = static_cast<unsigned char>(c);
        quoted = quoted || c == ',' || c == '"' || byte < 0x20 || byte == 0x7f;
    }
    if (!quoted)
        return std::string(text);
    // The text =1+1 becomes "'=1+1", and a"b becomes "a""b".
    std::string out = formula ? "\"'" : "\"";
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

// 14 columns, or 18 with the partial-body ones. resultsCsvRows builds its rows by counting commas,
// so a column added here needs its field in each kind of row there.
std::string resultsCsvHeader(bool partial) {
    std::string out = "id,cells,aberrations,case_yield,dispersion_index,u,method,yield_lower,yield,"
                      "yield_upper,dose_lower,dose,dose_upper";
    if (partial)
        out += ",fraction_of_cells,fraction_irradiated_lower,fraction_irradiated,"
               "fraction_irradiated_upper";
    return out + ",notes\n";
}

std::string resultsCsvRows(const std::optional<std::string> &id, const CaseAssessment &r,
                           bool partial) {
    const CaseSummary &s = r.summary;
    // These six fields open every row of the case, so that each row can be read alone. The
    // trailing comma leaves the method to follow directly.
    const std::string lead = csvField(id.value_or("")) + "," + integerText(s.cells) + "," +
                             integerText(s.aberrations) + "," + number(s.yield) + "," +
                             optionalNumber(s.dispersionIndex) + "," + optionalNumber(s.u) + ",";
    // The case's notes on every row, then the row's own.
    const auto notes = [&](const std::optional<std::string> &own) {
        std::string text;
        for (const std::string &note : r.notes)
            text += (text.empty() ? "" : "; ") + note;
        if (own)
            text += (text.empty() ? "" : "; ") + *own;
        return "," + csvField(text) + "\n";
    };
    std::string out;
    for (const DoseEstimate &e : r.estimates) {
        out += lead + std::string(nameOf(e.method)) + "," + bounds(e.yield) + "," + bounds(e.dose) +
               (partial ? ",,,," : "") + notes(e.note);
    }
    // This row has the four partial-body fields whatever the flag says, so a result with r.partial
    // set must be written with partial true, under the matching header.
    if (r.partial) {
        out += lead + "dolphin,";
        if (*r.partial) {
            const PartialBodyEstimate &p = **r.partial;
            out += bounds(p.yield) + "," + bounds(p.dose) + "," + number(p.fractionOfCells) + "," +
                   bounds(p.fractionIrradiated) + notes(p.note);
        } else {
            // Nine commas make ten empty fields: three for the yield, three for the dose and four
            // for the fractions. The reason goes into the notes.
            out += ",,,,,,,,," + notes(r.partial->error());
        }
    }
    return out;
}

// Checks the numbers that resultsCsvRows writes through number(). A refused partial-body estimate
// has none, so it does not count as leaving any out.
bool leavesOutNumbers(const CaseAssessment &r) {
    const CaseSummary &s = r.summary;
    bool all = std::isfinite(s.yield) && finite(s.dispersionIndex) && finite(s.u);
    for (const DoseEstimate &e : r.estimates)
        all = all && finite(e.yield) && finite(e.dose);
    if (r.partial && *r.partial) {
        const PartialBodyEstimate &p = **r.partial;
        all = all && finite(p.yield) && finite(p.dose) && std::isfinite(p.fractionOfCells) &&
              finite(p.fractionIrradiated);
    }
    return !all;
}

} // namespace karvela
