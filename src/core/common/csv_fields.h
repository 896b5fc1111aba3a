// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lexical rules the program's CSV readers share: lines with CR LF or LF
// ends and a possible UTF-8 byte order mark before the first, fields split by
// a comma or a semicolon (RFC 4180 quotes included, blanks around fields
// dropped), empty fields after the last column ignored, column names in any
// letter case, and counts written as whole numbers with digits only. Errors
// name the line and the column in characters, as an editor counts them.

#include "core/common/expected.h"
#include "core/common/file_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvela {

enum class CsvDialect {
    Comma,     // "0.5,2000,55"
    Semicolon, // "0,5;2000;55"
};

namespace csv {

// A UTF-8 byte order mark at the start of the text is no part of it.
std::string_view withoutByteOrderMark(std::string_view text);

// A line as it is split into fields: its CR (of a CR LF end) taken off.
std::string_view withoutCarriageReturn(std::string_view line);

std::string_view trimmed(std::string_view text);

// A ';' in the header line selects the semicolon dialect.
CsvDialect dialectOfHeader(std::string_view header);
char separatorOf(CsvDialect dialect);

// A field's text as a message quotes it: at most 40 characters.
std::string quoted(std::string_view text);

// ASCII letters in lower case.
std::string lowered(std::string_view text);

// k for a column named "c" and digits (a lowered name, as "c12"): the column
// of the cells with k aberrations. A k too large to count gives the largest
// std::size_t, which no header has room for. Nothing for any other name.
std::optional<std::size_t> countColumnIndex(std::string_view loweredName);

// The columns of a header's counts: either N and X, or C0 ... Ck, each with no
// gap. On success, the columns of C0 ... Ck in order (empty for N and X); else
// what is wrong, with noCounts as the message when the header names neither.
Expected<std::vector<std::size_t>, std::string>
countColumns(bool hasCells, bool hasAberrations,
             const std::vector<std::optional<std::size_t>> &distribution,
             std::string_view noCounts);

struct Field {
    std::string text; // without the blanks around it and without its quotes
    int column = 0;   // of its first character that is not a blank
};

struct FieldView {
    std::string_view text; // as Field's
    int column = 0;
};

// The fields of one line as views into it, but for a quoted field with ""
// inside, whose text is kept here. One of these read line after line keeps
// its memory: a line costs no allocation once the widest has been split.
class FieldViews {
public:
    std::size_t size() const { return m_fields.size(); }
    const FieldView &operator[](std::size_t i) const { return m_fields[i]; }

private:
    friend class Line;
    std::vector<FieldView> m_fields;
    std::vector<std::string> m_unquoted; // the first m_used hold this line's
    std::size_t m_used = 0;
    std::vector<std::size_t> m_keptFields; // the fields whose text is there
};

// One line of the file, as it is split into fields.
class Line {
public:
    Line(std::string_view text, int number) : m_text(text), m_number(number) {}

    int number() const { return m_number; }

    // Characters, not bytes, as an editor counts them.
    int columnAt(std::size_t byte) const;
    int endColumn() const { return columnAt(m_text.size()); }

    // RFC 4180 fields within the line: a field may be enclosed in double
    // quotes, inside which the separator is an ordinary character and ""
    // stands for one quote.
    Expected<std::vector<Field>, FileError> fields(char separator) const;
    // The same split into views, which last until out is split again and the
    // line's text stays; the error, if the line cannot be split.
    std::optional<FileError> split(char separator, FieldViews &out) const;

    FileError error(std::size_t byte, std::string message) const;

    // The bytes the counting of columns has stepped over since the line was
    // made: a split steps over each byte at most once, so that a line costs
    // in proportion to its length however many fields it has.
    std::size_t columnSteps() const { return m_columnSteps; }

private:
    std::string_view m_text;
    int m_number;
    mutable std::size_t m_columnSteps = 0;
};

// The number of fields without the empty ones at the end of a line:
// spreadsheets write them for cells that were once used.
std::size_t withoutTrailingEmpty(const std::vector<Field> &fields);
std::size_t withoutTrailingEmpty(const FieldViews &fields);

// A count written with digits only, at most 2^53; for any other text, what
// is wrong with it, as countMessage() completes it with the count's name.
Expected<std::int64_t, std::string> countValue(std::string_view text, CsvDialect dialect);

// "the count N is missing" from "N" and what countValue() found wrong. The
// name is only put together for a count that is refused: a row of a hundred
// thousand counts spends nothing on the names of the good ones.
std::string countMessage(std::string_view name, std::string_view problem);

// "C12": the name of the column of the cells with k aberrations.
std::string distributionName(std::size_t k);

} // namespace csv
} // namespace karvela
