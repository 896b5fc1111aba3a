// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_case_writer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace karvela::cli {

const char *const NotFiniteNote =
    "a value that is not a finite number (too large to compute) is left out as null";

JsonCaseWriter::JsonCaseWriter(std::string &out)
    : m_out(out),
      m_serializer(
          std::make_shared<nlohmann::detail::output_string_adapter<char, std::string>>(out), ' ',
          Json::error_handler_t::replace) {}

void JsonCaseWriter::text(std::string_view text) {
    m_string.get_ref<std::string &>().assign(text);
    m_serializer.dump(m_string, false, false, 0);
}

void JsonCaseWriter::knownText(std::string_view text) {
    for (const Escaped &e : m_escaped) {
        if (e.text.size() == text.size() && !e.written.empty() && e.text == text) {
            m_out.append(e.written);
            return;
        }
    }
    const std::size_t start = m_out.size();
    this->text(text);
    Escaped &slot = m_escaped[m_nextEscaped];
    m_nextEscaped = (m_nextEscaped + 1) % m_escaped.size();
    slot.text.assign(text);
    slot.written.assign(m_out, start, m_out.size() - start);
}

void JsonCaseWriter::integer(std::int64_t value) {
    m_integer.get_ref<std::int64_t &>() = value;
    m_serializer.dump(m_integer, false, false, 0);
}

void JsonCaseWriter::number(double value) {
    if (!std::isfinite(value)) {
        m_leftOut = true;
        literal("null");
        return;
    }
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Written &slot = m_written[(bits * 0x9E3779B97F4A7C15u) >> 58];
    if (slot.generation == m_generation && slot.bits == bits) {
        m_out.append(slot.text, slot.length);
        return;
    }
    // What the serializer does with a finite double, without its dispatch:
    // the library's own shortest form ("0.0", "1e-05", "-0.0").
    char buffer[64];
    char *const end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    const auto length = static_cast<std::size_t>(end - buffer);
    m_out.append(buffer, length);
    if (length <= sizeof slot.text) {
        slot.bits = bits;
        slot.generation = m_generation;
        slot.length = static_cast<std::uint8_t>(length);
        std::memcpy(slot.text, buffer, length);
    }
}

void JsonCaseWriter::number(const std::optional<double> &value) {
    if (value)
        number(*value);
    else
        literal("null");
}

void JsonCaseWriter::triple(const Bounds &b) {
    literal("[");
    number(b.lower);
    literal(",");
    number(b.value);
    literal(",");
    number(b.upper);
    literal("]");
}

void JsonCaseWriter::strings(const std::vector<std::string> &texts) {
    literal("[");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            literal(",");
        text(texts[i]);
    }
    literal("]");
}

void JsonCaseWriter::append(const std::optional<std::string> &id, const CaseAssessment &r,
                            bool first) {
    // A new generation forgets the last case's numbers without clearing them.
    if (++m_generation == 0) {
        m_written.fill({});
        m_generation = 1;
    }
    m_leftOut = false;
    const CaseSummary &s = r.summary;
    literal(first ? "\n{\"id\":" : ",\n{\"id\":");
    if (id)
        text(*id);
    else
        literal("null");
    literal(",\"cells\":");
    integer(s.cells);
    literal(",\"aberrations\":");
    integer(s.aberrations);
    literal(",\"yield\":");
    number(s.yield);
    literal(",\"dispersion_index\":");
    number(s.dispersionIndex);
    literal(",\"u\":");
    number(s.u);
    literal(",\"estimates\":[");
    bool firstEstimate = true;
    for (const DoseEstimate &e : r.estimates) {
        literal(firstEstimate ? "{\"method\":" : ",{\"method\":");
        firstEstimate = false;
        knownText(nameOf(e.method));
        if (e.method == Method::Bayes) {
            // The posterior has no yield of its own: its dose is [HPD lower,
            // mode, HPD upper], then its mean, sd and band probabilities, all
            // null (the note says why) when there is no posterior.
            const BayesDoseEstimate *b = r.bayes && *r.bayes ? &**r.bayes : nullptr;
            literal(",\"dose\":");
            triple(e.dose);
            literal(",\"mean\":");
            number(b ? std::optional<double>(b->mean) : std::nullopt);
            literal(",\"sd\":");
            number(b ? std::optional<double>(b->sd) : std::nullopt);
            literal(",\"band_probabilities\":");
            if (b) {
                literal("[");
                for (std::size_t i = 0; i < b->bands.size(); ++i) {
                    if (i > 0)
                        literal(",");
                    number(b->bands[i].probability);
                }
                literal("]");
            } else {
                literal("null");
            }
            if (e.note) {
                literal(",\"note\":");
                knownText(*e.note);
            }
            literal("}");
            continue;
        }
        literal(",\"yield\":");
        triple(e.yield);
        literal(",\"dose\":");
        triple(e.dose);
        if (e.note) {
            literal(",\"note\":");
            knownText(*e.note);
        }
        literal("}");
    }
    literal("],\"partial_body\":");
    if (!r.partial) {
        literal("null");
    } else if (!*r.partial) {
        literal("{\"error\":");
        knownText(r.partial->error());
        literal("}");
    } else {
        const PartialBodyEstimate &p = **r.partial;
        literal("{\"method\":\"dolphin\",\"fraction_of_cells\":");
        number(p.fractionOfCells);
        literal(",\"yield\":");
        triple(p.yield);
        literal(",\"dose\":");
        triple(p.dose);
        literal(",\"fraction_irradiated\":");
        triple(p.fractionIrradiated);
        if (p.note) {
            literal(",\"note\":");
            text(*p.note);
        }
        literal("}");
    }
    // Only when asked, so that a run without them writes what it always has.
    if (r.heterogeneous) {
        literal(",\"heterogeneous\":");
        if (!*r.heterogeneous) {
            literal("null"); // why is among the notes
        } else {
            const MixedPoissonEstimate &h = **r.heterogeneous;
            literal("{\"method\":\"mixed-poisson\",\"fraction_of_cells\":");
            number(h.fractionOfCells);
            literal(",\"yield\":[");
            triple(h.yield1);
            literal(",");
            triple(h.yield2);
            literal("],\"dose\":[");
            triple(h.dose1);
            literal(",");
            triple(h.dose2);
            literal("],\"fraction_irradiated\":");
            triple(h.fractionIrradiated);
            literal("}");
        }
    }
    if (r.mixedField) {
        const MixedFieldEstimate &m = *r.mixedField;
        literal(",\"mixed_field\":{\"gamma_dose\":");
        triple(m.gammaDose);
        literal(",\"neutron_dose\":");
        triple(m.neutronDose);
        literal(",\"total_dose\":");
        triple(m.totalDose);
        literal("}");
    }
    literal(",\"notes\":");
    strings(r.notes);
    if (m_leftOut) {
        literal(",\"note\":");
        knownText(NotFiniteNote);
    }
    literal("}");
}

} // namespace karvela::cli
