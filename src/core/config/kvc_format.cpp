// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/config/kvc_format.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <system_error>

namespace karvela {

namespace {

constexpr std::size_t RealWidth = 22;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads the file the way a line-oriented reader of numbers would: a value may
// sit after blank lines, and whatever follows it on its line is not looked at.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // False when the file holds no line feed, i.e. no second line at all.
    bool skipLine() {
        const std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos) {
            m_pos = m_text.size();
            return false;
        }
        m_pos = end + 1;
        return true;
    }

    // The next run of non-blank characters, empty at the end of the file.
    std::string_view word() {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !isBlank(m_text[m_pos]))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    // True when the last word ran into the end of the file, with no blank or
    // line end after it.
    bool atEnd() const { return m_pos == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// std::from_chars takes no leading '+'; a hand-edited file may well carry one.
std::string_view withoutPlus(std::string_view word) {
    if (word.size() > 1 && word.front() == '+' && word[1] != '-')
        word.remove_prefix(1);
    return word;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The save command's form of a real without its sign: "d.ddddddddddddddE-ddd".
bool isWrittenReal(std::string_view word) {
    if (!word.empty() && (word.front() == '-' || word.front() == '+'))
        word.remove_prefix(1);
    if (word.size() != RealWidth - 1 || word[1] != '.' || word[16] != 'E' ||
        (word[17] != '+' && word[17] != '-'))
        return false;
    for (const std::size_t i : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20}) {
        if (!isDigit(word[i]))
            return false;
    }
    return true;
}

// A file cut short ends inside its last value, and the cut cannot be seen in
// the text alone when it falls inside a plain decimal ("0.049" of "0.04925")
// or inside the written form's digits ("5.55" of "5.55000000000000E-001").
// So a value that runs into the end of the file counts only in the written
// form, whose fixed width shows that nothing is missing; one with a line end
// (or any blank) after it was ended by whoever wrote it.
bool isComplete(std::string_view word, const Reader &reader) {
    return !reader.atEnd() || isWrittenReal(word);
}

std::optional<std::int32_t> parseInteger(std::string_view word) {
    word = withoutPlus(word);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

// Plain decimals, as a person types them, or the scientific form exactly as
// the save command writes it. That form always has three exponent digits, so
// a shorter one ("5.55000000000000E-00") is a written value that lost its
// end, not a number to read.
std::optional<double> parseReal(std::string_view word) {
    if (word.find_first_of("eE") != std::string_view::npos && !isWrittenReal(word))
        return std::nullopt;
    word = withoutPlus(word);
    double value = 0;
    const auto [end, error] =
        std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::general);
    if (word.empty() || error != std::errc() || end != word.data() + word.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::string kvcReal(double value) {
    if (!std::isfinite(value)) {
        const std::string word = std::isnan(value) ? "Nan" : value < 0 ? "-Inf" : "+Inf";
        return std::string(RealWidth - word.size(), ' ') + word;
    }
    // A form of the file's own, which no function of number_text.h writes:
    // "d.ddddddddddddddde-dd" or "-d.dddddddddddddde+ddd": rebuilt below into
    // the fixed layout with a three-digit exponent.
    // Rounded to 15 digits, the very largest magnitudes would read back as
    // beyond every double; they are written as the largest 15-digit value
    // below it, so that a saved file always loads again.
    constexpr double LargestWritable = 1.79769313486231e308;
    const double magnitude = std::min(std::fabs(value), LargestWritable);
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = digits.find('e');
    const std::string_view mantissa = digits.substr(0, e);
    const char exponentSign = digits[e + 1];
    const std::string_view exponentDigits = digits.substr(e + 2);

    std::string text;
    text.reserve(RealWidth);
    text += value < 0 ? '-' : ' ';
    text += mantissa;
    text += 'E';
    text += exponentSign;
    text.append(3 - exponentDigits.size(), '0');
    text += exponentDigits;
    return text;
}

std::string writeKvc(const KvcValues &values) {
    std::string file = "\n";
    file += integerText(values.aberrations) + '\n';
    file += integerText(values.cells) + '\n';
    file += kvcReal(values.beta) + '\n';
    file += kvcReal(values.alpha) + '\n';
    file += kvcReal(values.a) + '\n';
    return file;
}

std::optional<KvcValues> parseKvc(std::string_view file) {
    Reader reader(file);
    if (!reader.skipLine())
        return std::nullopt;

    std::int32_t counts[2];
    for (std::int32_t &count : counts) {
        const std::string_view word = reader.word();
        const auto value = parseInteger(word);
        if (!value || !isComplete(word, reader))
            return std::nullopt;
        count = *value;
        reader.skipLine();
    }
    double reals[3];
    for (double &real : reals) {
        const std::string_view word = reader.word();
        const auto value = parseReal(word);
        if (!value || !isComplete(word, reader))
            return std::nullopt;
        real = *value;
        reader.skipLine();
    }
    return KvcValues{counts[0], counts[1], reals[0], reals[1], reals[2]};
}

} // namespace karvela
