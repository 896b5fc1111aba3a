// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/results_csv.h"

#include "core/text/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace karvela {

namespace {

// The texts of one case's numbers by the bits of the double: the central
// yield and dose come once per method, and one method's limits often repeat
// another's. Only bit-equal doubles share a text.
class NumberTexts {
public:
    // As finiteNumberText writes it (shortest round trip), without a string
    // of its own; nothing for a value that is not finite.
    void append(std::string &out, double value) {
        if (!std::isfinite(value))
            return;
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const std::size_t at = (bits * 0x9E3779B97F4A7C15u) >> 59;
        Slot &slot = m_slots[at];
        if ((m_used >> at & 1u) != 0 && slot.bits == bits) {
            out.append(slot.text, slot.length);
            return;
        }
        const auto result = std::to_chars(slot.text, slot.text + sizeof slot.text, value);
        slot.bits = bits;
        slot.length = static_cast<std::uint8_t>(result.ptr - slot.text);
        m_used |= std::uint32_t{1} << at;
        out.append(slot.text, slot.length);
    }
    void append(std::string &out, const std::optional<double> &value) {
        if (value)
            append(out, *value);
    }
    void appendBounds(std::string &out, const Bounds &b) {
        append(out, b.lower);
        out += ',';
        append(out, b.value);
        out += ',';
        append(out, b.upper);
    }

private:
    struct Slot {
        std::uint64_t bits;
        std::uint8_t length;
        char text[32]; // the longest shortest double is 24 characters
    };
    std::array<Slot, 32> m_slots; // only those of m_used are written
    std::uint32_t m_used = 0;
};

void appendInteger(std::string &out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// An absent value passes: it is undefined, not a number lost from the output.
bool finite(const std::optional<double> &value) {
    return !value || std::isfinite(*value);
}

bool finite(const Bounds &b) {
    return finite(b.lower) && finite(b.value) && finite(b.upper);
}

bool startsFormula(char c) {
    return std::string_view("=+-@\t\r").find(c) != std::string_view::npos;
}

bool needsQuotes(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ',' || c == '"' || byte < 0x20 || byte == 0x7f)
            return true;
    }
    return false;
}

// Copied in runs up to each quote, which is doubled.
void appendDoublingQuotes(std::string &out, std::string_view text) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t quote = text.find('"', start);
        if (quote == std::string_view::npos) {
            out.append(text.substr(start));
            return;
        }
        out.append(text.substr(start, quote + 1 - start));
        out += '"';
        start = quote + 1;
    }
}

// The notes field of each row, with its separator: the case's notes, then the
// row's own, joined by "; ", as csvField() writes that text. The case's part
// is the same on every row, quoted or not: it is looked over once and written
// once in each form, then copied.
class RowNotes {
public:
    explicit RowNotes(const std::vector<std::string> &notes) : m_notes(notes) {
        for (const std::string &note : notes) {
            m_special = m_special || needsQuotes(note);
            if (!m_any && !note.empty()) {
                m_any = true;
                m_formula = startsFormula(note.front());
            }
        }
    }

    void append(std::string &out, const std::string *own) {
        out += ',';
        const bool formula =
            m_any ? m_formula : own && !own->empty() && startsFormula(own->front());
        const bool quoted = formula || m_special || (own && needsQuotes(*own));
        if (quoted)
            out += formula ? "\"'" : "\"";
        Written &written = m_written[quoted ? 1 : 0];
        if (written.done) {
            out.append(out, written.offset, written.length);
        } else {
            written.offset = out.size();
            bool any = false;
            for (const std::string &note : m_notes) {
                if (any)
                    out += "; ";
                if (quoted)
                    appendDoublingQuotes(out, note);
                else
                    out += note;
                any = any || !note.empty();
            }
            written.length = out.size() - written.offset;
            written.done = true;
        }
        if (own) {
            if (m_any)
                out += "; ";
            if (quoted)
                appendDoublingQuotes(out, *own);
            else
                out += *own;
        }
        if (quoted)
            out += '"';
        out += '\n';
    }

private:
    struct Written {
        bool done = false;
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    const std::vector<std::string> &m_notes;
    bool m_special = false; // a case's note needs quotes
    bool m_any = false;     // a case's note is not empty
    bool m_formula = false; // the first that is not starts like a formula
    Written m_written[2];   // unquoted, quoted
};

} // namespace

std::string bayesSummaryText(const BayesDoseEstimate &b) {
    std::string text = "posterior mean " + shortestText(b.mean) + " Gy, sd " + shortestText(b.sd) +
                       " Gy; band probabilities";
    for (std::size_t i = 0; i < b.bands.size(); ++i) {
        const DoseBandProbability &band = b.bands[i];
        text += (i == 0 ? " [" : ", [") + shortestText(band.lower) + ", " +
                (band.upper ? shortestText(*band.upper) : std::string("inf")) + ") " +
                shortestText(band.probability);
    }
    return text;
}

void appendCsvField(std::string &out, std::string_view text) {
    const bool formula = !text.empty() && startsFormula(text.front());
    if (!formula && !needsQuotes(text)) {
        out.append(text);
        return;
    }
    out += formula ? "\"'" : "\"";
    appendDoublingQuotes(out, text);
    out += '"';
}

std::string csvField(std::string_view text) {
    std::string out;
    appendCsvField(out, text);
    return out;
}

std::string resultsCsvHeader(bool fractions) {
    std::string out = "id,cells,aberrations,case_yield,dispersion_index,u,method,yield_lower,yield,"
                      "yield_upper,dose_lower,dose,dose_upper";
    if (fractions)
        out += ",fraction_of_cells,fraction_irradiated_lower,fraction_irradiated,"
               "fraction_irradiated_upper";
    return out + ",notes\n";
}

void appendResultsCsvRows(std::string &out, const std::optional<std::string> &id,
                          const CaseAssessment &r, bool fractions) {
    const CaseSummary &s = r.summary;
    NumberTexts numbers;
    RowNotes notes(r.notes);
    // The lead is written once, then copied to the start of every other row.
    const std::size_t leadStart = out.size();
    appendCsvField(out, id ? std::string_view(*id) : std::string_view());
    out += ',';
    appendInteger(out, s.cells);
    out += ',';
    appendInteger(out, s.aberrations);
    out += ',';
    numbers.append(out, s.yield);
    out += ',';
    numbers.append(out, s.dispersionIndex);
    out += ',';
    numbers.append(out, s.u);
    out += ',';
    const std::size_t leadLength = out.size() - leadStart;
    bool firstRow = true;
    const auto lead = [&] {
        if (!firstRow)
            out.append(out, leadStart, leadLength);
        firstRow = false;
    };
    std::string bayesNote;
    for (const DoseEstimate &e : r.estimates) {
        lead();
        out.append(nameOf(e.method));
        out += ',';
        numbers.appendBounds(out, e.yield);
        out += ',';
        numbers.appendBounds(out, e.dose);
        if (fractions)
            out += ",,,,";
        if (e.method == Method::Bayes && r.bayes && *r.bayes) {
            // The columns are every method's; the posterior's mean, sd and
            // band probabilities go into its row's note rather than columns
            // that every other row would have empty.
            bayesNote = bayesSummaryText(**r.bayes);
            if (e.note)
                bayesNote += "; " + *e.note;
            notes.append(out, &bayesNote);
        } else {
            notes.append(out, e.note ? &*e.note : nullptr);
        }
    }
    if (r.partial) {
        lead();
        out += "dolphin,";
        if (*r.partial) {
            const PartialBodyEstimate &p = **r.partial;
            numbers.appendBounds(out, p.yield);
            out += ',';
            numbers.appendBounds(out, p.dose);
            out += ',';
            numbers.append(out, p.fractionOfCells);
            out += ',';
            numbers.appendBounds(out, p.fractionIrradiated);
            notes.append(out, p.note ? &*p.note : nullptr);
        } else {
            out += ",,,,,,,,,";
            notes.append(out, &r.partial->error());
        }
    }
    if (r.heterogeneous) {
        // Where the fit does not exist both rows are empty: the case's notes
        // say why.
        const MixedPoissonEstimate *h = *r.heterogeneous ? &**r.heterogeneous : nullptr;
        for (int component = 1; component <= 2; ++component) {
            lead();
            out += component == 1 ? "mixed-poisson-1," : "mixed-poisson-2,";
            if (!h) {
                out += fractions ? ",,,,,,,,," : ",,,,,";
            } else {
                numbers.appendBounds(out, component == 1 ? h->yield1 : h->yield2);
                out += ',';
                numbers.appendBounds(out, component == 1 ? h->dose1 : h->dose2);
                if (fractions) {
                    out += ',';
                    const Bounds &f = h->fractionIrradiated;
                    if (component == 1) {
                        numbers.append(out, h->fractionOfCells);
                        out += ',';
                        numbers.appendBounds(out, f);
                    } else {
                        const auto complement = [](const std::optional<double> &v) {
                            return v ? std::optional<double>(1 - *v) : std::nullopt;
                        };
                        numbers.append(out, 1 - h->fractionOfCells);
                        out += ',';
                        numbers.appendBounds(
                            out, {complement(f.upper), complement(f.value), complement(f.lower)});
                    }
                }
            }
            notes.append(out, nullptr);
        }
    }
    if (r.mixedField) {
        const MixedFieldEstimate &m = *r.mixedField;
        const std::pair<const char *, const Bounds *> doses[] = {
            {"mixed-field-gamma,", &m.gammaDose},
            {"mixed-field-neutron,", &m.neutronDose},
            {"mixed-field-total,", &m.totalDose}};
        for (const auto &[name, dose] : doses) {
            lead();
            out += name;
            numbers.appendBounds(out, m.yield);
            out += ',';
            numbers.appendBounds(out, *dose);
            if (fractions)
                out += ",,,,";
            notes.append(out, nullptr);
        }
    }
    if (firstRow)
        out.resize(leadStart); // a case with no row at all writes nothing
}

std::string resultsCsvRows(const std::optional<std::string> &id, const CaseAssessment &r,
                           bool fractions) {
    std::string out;
    appendResultsCsvRows(out, id, r, fractions);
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
    if (r.heterogeneous && *r.heterogeneous) {
        const MixedPoissonEstimate &h = **r.heterogeneous;
        all = all && std::isfinite(h.fractionOfCells) && finite(h.yield1) && finite(h.yield2) &&
              finite(h.dose1) && finite(h.dose2) && finite(h.fractionIrradiated);
    }
    if (r.mixedField) {
        const MixedFieldEstimate &m = *r.mixedField;
        all = all && finite(m.yield) && finite(m.gammaDose) && finite(m.neutronDose) &&
              finite(m.totalDose);
    }
    return !all;
}

} // namespace karvela
