// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The JSON of `karvela-cli estimate`, one case to a line, appended to one
// buffer that the caller writes out in large blocks. The text is what dumping
// an nlohmann::ordered_json tree of the case would give, byte for byte: the
// braces, commas and keys are written here, every double by
// writeJsonNumber, which writes what the library's to_chars writes ("0.0",
// "1e-05"), every integer by std::to_chars, and every string that needs no
// escaping as it is; any other string goes through the library's own
// serializer, so its escaping (U+FFFD for text that is not UTF-8) stays the
// rule. No tree is built: the case is written into a block of the writer's
// own, which goes to the buffer whole, and costs no allocation once the
// buffer has grown.

#include "core/assessment/case_assessment.h"
#include "core/text/json_number_text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // Room for size more characters in the block, which goes to m_out first
    // when it has not; size is at most the block's.
    char *room(std::size_t size) {
        if (m_block.size() - m_used < size)
            flush();
        return m_block.data() + m_used;
    }
    void flush();

    template <std::size_t N> void literal(const char (&text)[N]) {
        std::memcpy(room(N - 1), text, N - 1);
        m_used += N - 1;
    }
    void literal(std::string_view text);
    void text(std::string_view text);
    void integer(std::int64_t value);
    // Null for a value that is not finite, and the case gets NotFiniteNote.
    void number(double value);
    void number(const std::optional<double> &value);
    void triple(const Bounds &b);
    // The same at out, which has room for JsonNumberRoom characters; returns
    // the end of the text.
    char *numberAt(char *out, double value);
    char *numberAt(char *out, const std::optional<double> &value);
    void strings(const std::vector<std::string> &texts);

    std::string &m_out;
    std::array<char, 8192> m_block{};
    std::size_t m_used = 0;
    nlohmann::detail::serializer<Json> m_serializer;
    // The string the serializer is given, reused: it keeps its capacity from
    // one text to the next.
    Json m_string = std::string();

    // The text of the numbers already written in this case, by the bits of
    // the double: the central yield and dose come once per method, and one
    // method's limits often repeat another's. Only bit-equal doubles share a
    // text (0.0 and -0.0 do not).
    struct Written {
        std::uint64_t bits = 0;
        std::uint32_t generation = 0;
        std::uint32_t length = 0;
        char text[32] = {};
    };
    // A text not kept yet, and kept in slot; apart, so that a kept one costs
    // little.
    [[gnu::noinline]] char *writtenAfresh(char *out, double value, Written &slot,
                                          std::uint64_t bits);
    std::array<Written, 64> m_written{};
    std::uint32_t m_generation = 0;
    bool m_leftOut = false;
};

} // namespace karvela::cli
