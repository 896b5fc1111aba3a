// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/common/csv_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace karvela::csv {
namespace {

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A line of many fields is split in one walk: the count of columns never
// starts again from the start of the line, and still names the column of
// every field as an editor counts characters (the two bytes of an umlaut
// are one character).
TEST(CsvLine, SplitsAWideLineInOneWalkWithTheColumnOfEveryField) {
    constexpr std::size_t Fields = 3000;
    const struct {
        const char *name;
        std::string text;
        char separator;
        std::string field;      // each field's text
        int charactersPerField; // with its separator
        int blanksBefore;       // before each field's first character
    } lines[] = {
        {"empty fields", repeated(",", Fields - 1), ',', "", 1, 0},
        {"plain fields", repeated("12,", Fields - 1) + "12", ',', "12", 3, 0},
        {"quoted fields", repeated("\"a,\"\"b\",", Fields - 1) + "\"a,\"\"b\"", ',', "a,\"b", 8, 0},
        {"blanks and umlauts", repeated(" \xC3\xA4\t;", Fields - 1) + " \xC3\xA4\t", ';',
         "\xC3\xA4", 4, 1},
    };
    for (const auto &l : lines) {
        SCOPED_TRACE(l.name);
        const Line line(l.text, 7);
        const auto fields = line.fields(l.separator);
        ASSERT_TRUE(fields) << fields.error().text();
        ASSERT_EQ(fields->size(), Fields);
        EXPECT_LE(line.columnSteps(), l.text.size());
        for (const std::size_t i : {std::size_t{0}, std::size_t{1}, Fields / 2, Fields - 1}) {
            EXPECT_EQ((*fields)[i].text, l.field) << "field " << i;
            EXPECT_EQ((*fields)[i].column,
                      static_cast<int>(i) * l.charactersPerField + l.blanksBefore + 1)
                << "field " << i;
        }
    }
}

// Errors found by the split far along a long line name their own column.
TEST(CsvLine, ErrorsFarAlongALongLineNameTheirColumn) {
    const std::string start = repeated("\xC3\xA4,", 40000); // 80000 characters
    const struct {
        std::string text;
        int column;
        const char *message;
    } lines[] = {
        {start + "1,\"2", 80003, "the quote opened here is not closed on this line"},
        {start + "\"2\" x,3", 80005, "text after the closing quote of a field"},
    };
    for (const auto &l : lines) {
        const Line line(l.text, 2);
        const auto fields = line.fields(',');
        ASSERT_FALSE(fields) << l.message;
        EXPECT_EQ(fields.error(), (FileError{{}, 2, l.column, l.message}));
        EXPECT_EQ(line.endColumn(), static_cast<int>(l.text.size()) - 40000 + 1);
    }
}

} // namespace
} // namespace karvela::csv
