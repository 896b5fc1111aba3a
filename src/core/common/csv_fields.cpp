// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/common/csv_fields.h"

#include "core/calibration/dose_point.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace karvela::csv {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string quoted(std::string_view text) {
    constexpr std::size_t Longest = 40;
    if (text.size() <= Longest)
        return '"' + std::string(text) + '"';
    std::size_t cut = Longest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return '"' + std::string(text.substr(0, cut)) + "...\"";
}

std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());
    return text;
}

std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

CsvDialect dialectOfHeader(std::string_view header) {
    return header.find(';') != std::string_view::npos ? CsvDialect::Semicolon : CsvDialect::Comma;
}

char separatorOf(CsvDialect dialect) {
    return dialect == CsvDialect::Semicolon ? ';' : ',';
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

int Line::columnAt(std::size_t byte) const {
    int column = 1;
    for (std::size_t i = 0; i < byte && i < m_text.size(); ++i) {
        ++m_columnSteps;
        if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80)
            ++column;
    }
    return column;
}

Expected<std::vector<Field>, FileError> Line::fields(char separator) const {
    FieldViews views;
    if (auto problem = split(separator, views))
        return std::move(*problem);
    std::vector<Field> fields;
    fields.reserve(views.size());
    for (std::size_t i = 0; i < views.size(); ++i)
        fields.push_back({std::string(views[i].text), views[i].column});
    return fields;
}

std::optional<FileError> Line::split(char separator, FieldViews &out) const {
    // The columns are counted on from the last field's, as the split walks
    // the line, never again from its start: a line of a hundred thousand
    // fields would otherwise cost ten billion steps.
    std::size_t counted = 0;
    int column = 1;
    const auto columnOf = [&](std::size_t byte) {
        for (; counted < byte && counted < m_text.size(); ++counted) {
            ++m_columnSteps;
            if ((static_cast<unsigned char>(m_text[counted]) & 0xC0) != 0x80)
                ++column;
        }
        return column;
    };
    const auto failed = [&](std::size_t byte, std::string message) {
        return FileError{{}, m_number, columnOf(byte), std::move(message)};
    };
    out.m_fields.clear();
    out.m_used = 0;
    // The fields whose text is kept in out.m_unquoted get their views once
    // the split is done, when that vector no longer grows.
    out.m_keptFields.clear();
    std::size_t pos = 0;
    for (;;) {
        while (pos < m_text.size() && isBlank(m_text[pos]))
            ++pos;
        FieldView field;
        field.column = columnOf(pos);
        if (pos < m_text.size() && m_text[pos] == '"') {
            const std::size_t open = pos++;
            const std::size_t start = pos;
            bool doubled = false;
            std::string *kept = nullptr;
            for (;;) {
                if (pos >= m_text.size())
                    return failed(open, "the quote opened here is not closed on this line");
                if (m_text[pos] == '"') {
                    if (pos + 1 < m_text.size() && m_text[pos + 1] == '"') {
                        if (!doubled) {
                            doubled = true;
                            if (out.m_used == out.m_unquoted.size())
                                out.m_unquoted.emplace_back();
                            kept = &out.m_unquoted[out.m_used++];
                            kept->assign(m_text.substr(start, pos - start));
                        }
                        *kept += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                if (doubled)
                    *kept += m_text[pos];
                ++pos;
            }
            if (doubled)
                *kept = std::string(trimmed(*kept));
            else
                field.text = trimmed(m_text.substr(start, pos - 1 - start));
            while (pos < m_text.size() && isBlank(m_text[pos]))
                ++pos;
            if (pos < m_text.size() && m_text[pos] != separator)
                return failed(pos, "text after the closing quote of a field");
            if (doubled)
                out.m_keptFields.push_back(out.m_fields.size());
        } else {
            const std::size_t end = std::min(m_text.find(separator, pos), m_text.size());
            field.text = trimmed(m_text.substr(pos, end - pos));
            pos = end;
        }
        out.m_fields.push_back(field);
        if (pos >= m_text.size())
            break;
        ++pos; // the separator
    }
    for (std::size_t k = 0; k < out.m_keptFields.size(); ++k)
        out.m_fields[out.m_keptFields[k]].text = out.m_unquoted[k];
    return std::nullopt;
}

FileError Line::error(std::size_t byte, std::string message) const {
    return FileError{{}, m_number, columnAt(byte), std::move(message)};
}

std::size_t withoutTrailingEmpty(const std::vector<Field> &fields) {
    std::size_t n = fields.size();
    while (n > 0 && fields[n - 1].text.empty())
        --n;
    return n;
}

std::size_t withoutTrailingEmpty(const FieldViews &fields) {
    std::size_t n = fields.size();
    while (n > 0 && fields[n - 1].text.empty())
        --n;
    return n;
}

Expected<std::int64_t, std::string> countValue(std::string_view text, CsvDialect dialect) {
    if (text.empty())
        return std::string("is missing");
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ptr == end && ec == std::errc() && value < 0)
        return "is negative: " + quoted(text);
    const bool digitsOnly =
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digitsOnly) {
        if (ec == std::errc::result_out_of_range || value > MaxCount)
            return "is too large: " + quoted(text);
        return value;
    }
    // Something numeric that is not a whole number: say so rather than "not a
    // number", which would puzzle whoever wrote 2.5 or 1e3.
    std::string number(text);
    if (dialect == CsvDialect::Semicolon)
        std::replace(number.begin(), number.end(), ',', '.');
    double real = 0;
    const char *realEnd = number.data() + number.size();
    const auto [realPtr, realEc] = std::from_chars(number.data(), realEnd, real);
    if (realEc == std::errc() && realPtr == realEnd) {
        if (real < 0)
            return "is negative: " + quoted(text);
        return "must be a whole number written with digits only, not " + quoted(text);
    }
    return "is not a number: " + quoted(text);
}

std::string countMessage(std::string_view name, std::string_view problem) {
    return "the count " + std::string(name) + ' ' + std::string(problem);
}

std::string distributionName(std::size_t k) {
    return 'C' + integerText(static_cast<std::int64_t>(k));
}

std::optional<std::size_t> countColumnIndex(std::string_view loweredName) {
    if (loweredName.size() < 2 || loweredName[0] != 'c' ||
        !std::all_of(loweredName.begin() + 1, loweredName.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::size_t k = 0;
    const auto [end, ec] =
        std::from_chars(loweredName.data() + 1, loweredName.data() + loweredName.size(), k);
    if (ec != std::errc())
        return std::numeric_limits<std::size_t>::max();
    return k;
}

Expected<std::vector<std::size_t>, std::string>
countColumns(bool hasCells, bool hasAberrations,
             const std::vector<std::optional<std::size_t>> &distribution,
             std::string_view noCounts) {
    const bool totals = hasCells || hasAberrations;
    if (totals && !distribution.empty())
        return std::string("the columns name both the totals N and X and the cells C0, C1, ...; "
                           "give one or the other");
    if (totals && !hasAberrations)
        return std::string("column N has no column X (aberrations) beside it");
    if (totals && !hasCells)
        return std::string("column X has no column N (cells) beside it");
    std::vector<std::size_t> columns;
    if (!totals) {
        if (distribution.empty())
            return std::string(noCounts);
        for (std::size_t k = 0; k < distribution.size(); ++k) {
            if (!distribution[k])
                return "column C" + integerText(static_cast<std::int64_t>(k)) +
                       " is missing between C0 and C" +
                       integerText(static_cast<std::int64_t>(distribution.size() - 1));
            columns.push_back(*distribution[k]);
        }
    }
    return columns;
}

} // namespace karvela::csv
