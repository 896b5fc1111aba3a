// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/results_csv.h"

#include "core/text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace karvela {

namespace {

// As finiteNumberText writes it (shortest round trip), without a string of
// its own; nothing for a value that is not finite.
void appendNumber(std::string &out, double value) {
    if (!std::isfinite(value))
        return;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendNumber(std::string &out, const std::optional<double> &value) {
    if (value)
        appendNumber(out, *value);
}

void appendInteger(std::string &out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendBounds(std::string &out, const Bounds &b) {
    appendNumber(out, b.lower);
    out += ',';
    appendNumber(out, b.value);
    out += ',';
    appendNumber(out, b.upper);
}

bool finite(const std::optional<double> &value) {
    return !value || std::isfinite(*value);
}

bool finite(const Bounds &b) {
    return finite(b.lower) && finite(b.value) && finite(b.upper);
}

bool needsQuotes(std::string_view text, bool formula) {
    if (formula)
        return true;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ',' || c == '"' || byte < 0x20 || byte == 0x7f)
            return true;
    }
    return false;
}

// The notes field of a row, with its separator: the case's notes, then the
// row's own, joined by "; ". Only a text that needs quotes is put together
// apart, to be quoted.
void appendNotes(std::string &out, const std::vector<std::string> &notes, const std::string *own) {
    out += ',';
    bool quoted = false;
    bool any = false;
    const auto each = [&](const auto &visit) {
        for (const std::string &note : notes)
            visit(note);
        if (own)
            visit(*own);
    };
    each([&](const std::string &note) {
        quoted = quoted || needsQuotes(note, !any && !note.empty() &&
                                                 std::string_view("=+-@\t\r").find(note.front()) !=
                                                     std::string_view::npos);
        any = any || !note.empty();
    });
    if (quoted) {
        std::string text;
        each([&](const std::string &note) { text += (text.empty() ? "" : "; ") + note; });
        appendCsvField(out, text);
    } else {
        bool written = false;
        each([&](const std::string &note) {
            if (written)
                out += "; ";
            out += note;
            written = written || !note.empty();
        });
    }
    out += '\n';
}

} // namespace

void appendCsvField(std::string &out, std::string_view text) {
    const bool formula =
        !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    if (!needsQuotes(text, formula)) {
        out.append(text);
        return;
    }
    out += formula ? "\"'" : "\"";
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
}

std::string csvField(std::string_view text) {
    std::string out;
    appendCsvField(out, text);
    return out;
}

std::string resultsCsvHeader(bool partial) {
    std::string out = "id,cells,aberrations,case_yield,dispersion_index,u,method,yield_lower,yield,"
                      "yield_upper,dose_lower,dose,dose_upper";
    if (partial)
        out += ",fraction_of_cells,fraction_irradiated_lower,fraction_irradiated,"
               "fraction_irradiated_upper";
    return out + ",notes\n";
}

void appendResultsCsvRows(std::string &out, const std::optional<std::string> &id,
                          const CaseAssessment &r, bool partial) {
    const CaseSummary &s = r.summary;
    // The lead is written once, then copied to the start of every other row.
    const std::size_t leadStart = out.size();
    appendCsvField(out, id ? std::string_view(*id) : std::string_view());
    out += ',';
    appendInteger(out, s.cells);
    out += ',';
    appendInteger(out, s.aberrations);
    out += ',';
    appendNumber(out, s.yield);
    out += ',';
    appendNumber(out, s.dispersionIndex);
    out += ',';
    appendNumber(out, s.u);
    out += ',';
    const std::size_t leadLength = out.size() - leadStart;
    bool firstRow = true;
    const auto lead = [&] {
        if (!firstRow)
            out.append(out, leadStart, leadLength);
        firstRow = false;
    };
    for (const DoseEstimate &e : r.estimates) {
        lead();
        out.append(nameOf(e.method));
        out += ',';
        appendBounds(out, e.yield);
        out += ',';
        appendBounds(out, e.dose);
        if (partial)
            out += ",,,,";
        appendNotes(out, r.notes, e.note ? &*e.note : nullptr);
    }
    if (r.partial) {
        lead();
        out += "dolphin,";
        if (*r.partial) {
            const PartialBodyEstimate &p = **r.partial;
            appendBounds(out, p.yield);
            out += ',';
            appendBounds(out, p.dose);
            out += ',';
            appendNumber(out, p.fractionOfCells);
            out += ',';
            appendBounds(out, p.fractionIrradiated);
            appendNotes(out, r.notes, p.note ? &*p.note : nullptr);
        } else {
            out += ",,,,,,,,,";
            appendNotes(out, r.notes, &r.partial->error());
        }
    }
    if (firstRow)
        out.resize(leadStart); // a case with no row at all writes nothing
}

std::string resultsCsvRows(const std::optional<std::string> &id, const CaseAssessment &r,
                           bool partial) {
    std::string out;
    appendResultsCsvRows(out, id, r, partial);
    return out;
}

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
