// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_case_writer.h"

#include "core/text/json_number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <memory>

namespace karvela::cli {

const char *const NotFiniteNote =
    "a value that is not a finite number (too large to compute) is left out as null";

namespace {

// Whether the library's serializer would write the text as it is: no byte
// below 0x20, no quote, no backslash and nothing but ASCII (it lets DEL
// through). Notes, names and IDs nearly always are; eight bytes at a time.
bool writtenAsItIs(std::string_view text) {
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Highs = 0x8080808080808080u;
    const auto escaped = [](const char *eight) {
        std::uint64_t x;
        std::memcpy(&x, eight, 8);
        const auto zeroByte = [](std::uint64_t y) { return (y - Ones) & ~y & Highs; };
        const std::uint64_t control = (x - 0x20 * Ones) & ~x & Highs; // a byte below 0x20
        return ((x & Highs) | control | zeroByte(x ^ ('"' * Ones)) | zeroByte(x ^ ('\\' * Ones))) !=
               0;
    };
    const std::size_t size = text.size();
    if (size < 8) {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\')
                return false;
        }
        return true;
    }
    // The last eight bytes overlap the eights before them.
    for (std::size_t i = 0; i + 8 < size; i += 8) {
        if (escaped(text.data() + i))
            return false;
    }
    return !escaped(text.data() + size - 8);
}

} // namespace

JsonCaseWriter::JsonCaseWriter(std::string &out)
    : m_out(out),
      m_serializer(
          std::make_shared<nlohmann::detail::output_string_adapter<char, std::string>>(out), ' ',
          Json::error_handler_t::replace) {}

void JsonCaseWriter::flush() {
    m_out.append(m_block.data(), m_used);
    m_used = 0;
}

void JsonCaseWriter::literal(std::string_view text) {
    if (text.size() > m_block.size()) {
        flush();
        m_out.append(text);
        return;
    }
    std::memcpy(room(text.size()), text.data(), text.size());
    m_used += text.size();
}

void JsonCaseWriter::text(std::string_view text) {
    if (!writtenAsItIs(text)) {
        // The serializer appends to m_out, after what the block holds.
        flush();
        m_string.get_ref<std::string &>().assign(text);
        m_serializer.dump(m_string, false, false, 0);
        return;
    }
    literal("\"");
    literal(text);
    literal("\"");
}

void JsonCaseWriter::integer(std::int64_t value) {
    char *const out = room(20);
    m_used += static_cast<std::size_t>(std::to_chars(out, out + 20, value).ptr - out);
}

char *JsonCaseWriter::numberAt(char *out, double value) {
    if (!std::isfinite(value)) {
        m_leftOut = true;
        std::memcpy(out, "null", 4);
        return out + 4;
    }
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Written &slot = m_written[(bits * 0x9E3779B97F4A7C15u) >> 58];
    if (slot.generation == m_generation && slot.bits == bits) {
        std::memcpy(out, slot.text, sizeof slot.text);
        return out + slot.length;
    }
    return writtenAfresh(out, value, slot, bits);
}

char *JsonCaseWriter::writtenAfresh(char *out, double value, Written &slot, std::uint64_t bits) {
    char *const end = writeJsonNumber(out, value);
    slot.bits = bits;
    slot.generation = m_generation;
    slot.length = static_cast<std::uint32_t>(end - out);
    static_assert(sizeof slot.text <= JsonNumberRoom);
    std::memcpy(slot.text, out, sizeof slot.text); // a text is at most 24 characters
    return end;
}

char *JsonCaseWriter::numberAt(char *out, const std::optional<double> &value) {
    if (value)
        return numberAt(out, *value);
    std::memcpy(out, "null", 4);
    return out + 4;
}

void JsonCaseWriter::number(double value) {
    m_used = static_cast<std::size_t>(numberAt(room(JsonNumberRoom), value) - m_block.data());
}

void JsonCaseWriter::number(const std::optional<double> &value) {
    m_used = static_cast<std::size_t>(numberAt(room(JsonNumberRoom), value) - m_block.data());
}

void JsonCaseWriter::triple(const Bounds &b) {
    char *p = room(3 * JsonNumberRoom + 4);
    *p++ = '[';
    p = numberAt(p, b.lower);
    *p++ = ',';
    p = numberAt(p, b.value);
    *p++ = ',';
    p = numberAt(p, b.upper);
    *p++ = ']';
    m_used = static_cast<std::size_t>(p - m_block.data());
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
    if (!first)
        literal(",");
    literal("\n{\"id\":");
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
        text(nameOf(e.method));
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
                text(*e.note);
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
            text(*e.note);
        }
        literal("}");
    }
    literal("],\"partial_body\":");
    if (!r.partial) {
        literal("null");
    } else if (!*r.partial) {
        literal("{\"error\":");
        text(r.partial->error());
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
        text(NotFiniteNote);
    }
    literal("}");
    flush();
}

} // namespace karvela::cli
