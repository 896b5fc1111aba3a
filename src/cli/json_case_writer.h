// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The JSON of `karvela-cli estimate`, one case to a line, appended to one
// buffer that the caller writes out in large blocks. The text is what dumping
// an nlohmann::ordered_json tree of the case would give, byte for byte: the
// braces, commas and keys are written here, every string and integer by the
// library's own serializer and every double by the library's to_chars, which
// the serializer calls, so its number forms ("0.0") and its escaping (U+FFFD
// for text that is not UTF-8) stay the rule. No tree is built: a case
// costs no allocation once the buffer has grown.

#include "core/assessment/case_assessment.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvela::cli {

// The note of a case one of whose numbers is left out as null.
extern const char *const NotFiniteNote;

class JsonCaseWriter {
public:
    // Appends to out, which must outlive the writer.
    explicit JsonCaseWriter(std::string &out);

    // "\n" before the first case, ",\n" before any other, then the case.
    void append(const std::optional<std::string> &id, const CaseAssessment &result, bool first);

private:
    using Json = nlohmann::ordered_json;

    void literal(std::string_view text) { m_out.append(text); }
    void text(std::string_view text);
    // A method's name or note, or why there is no partial-body estimate: the
    // same few texts come case after case, and their escaped form is kept.
    // (The case's notes and the partial-body note mostly name its numbers.)
    void knownText(std::string_view text);
    void integer(std::int64_t value);
    // Null for a value that is not finite, and the case gets NotFiniteNote.
    void number(double value);
    void number(const std::optional<double> &value);
    void triple(const Bounds &b);
    void strings(const std::vector<std::string> &texts);

    std::string &m_out;
    nlohmann::detail::serializer<Json> m_serializer;
    // The values the serializer is given, reused: a number holds no memory,
    // and the string keeps its capacity from one text to the next. A double
    // goes straight to the library's to_chars, as the serializer sends it.
    Json m_integer = std::int64_t{0};
    Json m_string = std::string();

    // The text of the numbers already written in this case, by the bits of
    // the double: the central yield and dose come once per method, and one
    // method's limits often repeat another's. Only bit-equal doubles share a
    // text (0.0 and -0.0 do not).
    struct Written {
        std::uint64_t bits = 0;
        std::uint32_t generation = 0;
        std::uint8_t length = 0;
        char text[31] = {};
    };
    std::array<Written, 64> m_written{};
    std::uint32_t m_generation = 0;

    struct Escaped {
        std::string text;    // as given
        std::string written; // as the serializer wrote it, quotes included
    };
    std::array<Escaped, 16> m_escaped;
    std::size_t m_nextEscaped = 0;
    bool m_leftOut = false;
};

} // namespace karvela::cli
