// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/counts_csv.h"

#include "reference_data.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace karvela {
namespace {

using testing::barquineroPoints;

// Checks that dose and count tables read from CSV text and are written back to it. Text goes into
// readCountsCsv with a file name, and out comes either a table of points, line numbers and
// dialect, or a FileError with file, line, column and message. Two arrays of cases feed the
// parameterized tests, one of texts that read and one of texts that are refused. Plain tests cover
// a full table, a very wide one, the text of an error and the writer, whose output is read back so
// that both directions must agree.
const char kBarquinero[] = "D,C0,C1,C2,C3,C4,C5\n"
                           "0,4992,8,0,0,0,0\n"
                           "0.1,4988,14,0,0,0,0\n"
                           "0.25,1987,20,1,0,0,0\n"
                           "0.5,1947,55,0,0,0,0\n"
                           "0.75,1736,92,4,0,0,0\n"
                           "1,1064,99,5,0,0,0\n"
                           "1.5,474,76,12,0,0,0\n"
                           "2,251,63,17,2,0,0\n"
                           "3,104,72,15,2,0,0\n"
                           "4,35,41,21,4,2,0\n"
                           "5,11,19,11,9,6,3\n";

TEST(CountsCsv, ReadsTheDistributionTable) {
    const auto table = readCountsCsv(kBarquinero, "barquinero.csv");
    // ASSERT leaves the test on failure, so the lines below use the table when there is one;
    // error() is evaluated just for the failure message.
    ASSERT_TRUE(table) << table.error().text();
    // The literal above and barquineroPoints() hold the same data and must be changed together.
    // Its row for 0.25 Gy, for instance, gives 1987 + 20 + 1 = 2008 cells and 20 + 2 * 1 = 22
    // aberrations.
    EXPECT_EQ(table->points, barquineroPoints());
    EXPECT_EQ(table->lines, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(table->dialect, CsvDialect::Comma);
}

struct GoodCase {
    const char *name;
    const char *text;
    std::vector<DosePoint> points;
    // Runs parallel to points: the line of the text, counted from 1, on which the point of the
    // same index stands.
    std::vector<int> lines;
    CsvDialect dialect;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// GoodCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const GoodCase &c, std::ostream *os) {
    *os << c.name;
}

const GoodCase kGoodCases[] = {
    {"totals",
     "D,N,X\n0.5,2002,55\n1,1168,109\n",
     {pointFromTotals(0.5, 2002, 55), pointFromTotals(1, 1168, 109)},
     {2, 3},
     CsvDialect::Comma},
    {"semicolons_and_decimal_comma",
     "D;N;X\n0,25;2008;22\n1,5e-1;100;3\n",
     {pointFromTotals(0.25, 2008, 22), pointFromTotals(0.15, 100, 3)},
     {2, 3},
     CsvDialect::Semicolon},
    {"byte_order_mark_crlf_and_blanks",
     "\xEF\xBB\xBF d ,\tn , X\r\n 0.25 , 2008 ,22\t\r\n",
     {pointFromTotals(0.25, 2008, 22)},
     {2},
     CsvDialect::Comma},
    {"any_order_any_case",
     "x,D,n\n22,0.25,2008\n",
     {pointFromTotals(0.25, 2008, 22)},
     {2},
     CsvDialect::Comma},
    {"distribution_columns_in_any_order",
     "c1,D,C0\n20,0.25,1987\n",
     {pointFromDistribution(0.25, {1987, 20})},
     {2},
     CsvDialect::Comma},
    {"blank_lines_keep_line_numbers",
     "\n  \nD,N,X\n\n1,100,3\n\t\n2,50,9",
     {pointFromTotals(1, 100, 3), pointFromTotals(2, 50, 9)},
     {5, 7},
     CsvDialect::Comma},
    {"quoted_fields",
     "\"D\";\"N\";\"X\"\n\"0,5\";\" 2002 \";55\n",
     {pointFromTotals(0.5, 2002, 55)},
     {2},
     CsvDialect::Semicolon},
    {"empty_trailing_fields",
     "D;N;X;;\n1;100;3;;\n2;50;9\n",
     {pointFromTotals(1, 100, 3), pointFromTotals(2, 50, 9)},
     {2, 3},
     CsvDialect::Semicolon},
    {"negative_zero_dose_is_zero",
     "D,N,X\n-0,100,1\n",
     {pointFromTotals(0, 100, 1)},
     {2},
     CsvDialect::Comma},
    {"largest_exact_count",
     "D,N,X\n1,9007199254740992,0\n",
     {pointFromTotals(1, MaxCount, 0)},
     {2},
     CsvDialect::Comma},
    {"header_only", "D,N,X\n", {}, {}, CsvDialect::Comma},
};

class CountsCsvGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(CountsCsvGood, Reads) {
    const GoodCase &c = GetParam();
    const auto table = readCountsCsv(c.text, "counts.csv");
    ASSERT_TRUE(table) << table.error().text();
    EXPECT_EQ(table->points, c.points);
    EXPECT_EQ(table->lines, c.lines);
    EXPECT_EQ(table->dialect, c.dialect);
}

// The case names become part of the test names, so they must be unique within the array and use
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, CountsCsvGood, ::testing::ValuesIn(kGoodCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct BadCase {
    const char *name;
    const char *text;
    // Line and column count from 1; 0 in both means that the error belongs to the file as a whole.
    int line;
    int column;
    const char *message;
};

void PrintTo(const BadCase &c, std::ostream *os) {
    *os << c.name;
}

// A macro and not a constant, because the cases join it to their own text and the compiler joins
// string literals only.
#define RULE "the first line names the columns: D, then N and X, or C0, C1, ... Ck"

// A field's column is that of its first character after blanks: in "1, 0,0" the field C0 stands at
// column 4. A missing field is placed just past the end of the row, so "0.5,100" gives column 8,
// and a surplus one where it starts. Header faults that have no single field to point at are
// placed at 1:1. Counts may go up to 9007199254740992 (2^53), beyond which a double no longer
// holds every whole number; the sum of a row has the same limit. Long field text is quoted up to
// 40 characters, then "...".
const BadCase kBadCases[] = {
    {"empty_file", "", 0, 0, "the file is empty; " RULE},
    {"only_blank_lines", "\n \r\n\t\n", 0, 0, "the file is empty; " RULE},
    {"unknown_column", "D,Cells,X\n", 1, 3, "unknown column \"Cells\"; " RULE},
    {"unnamed_column", "D,,X\n", 1, 3, "a column has no name; " RULE},
    {"column_twice", "D,N,X,n\n", 1, 7, "column \"n\" appears twice"},
    {"no_dose_column", "N,X\n1,0\n", 1, 1, "no column D (dose in Gy); " RULE},
    {"no_counts", "D\n1\n", 1, 1, "no counts: after D come either N and X, or C0, C1, ... Ck"},
    {"cells_without_aberrations", "D,N\n", 1, 1,
     "column N has no column X (aberrations) beside it"},
    {"totals_and_distribution", "D,N,X,C0\n", 1, 1,
     "the columns name both the totals N and X and the cells C0, C1, ...; give one or the other"},
    {"gap_in_distribution", "D,C0,C2,C1,C4\n", 1, 1, "column C3 is missing between C0 and C4"},
    {"distribution_index_beyond_the_header", "D,C0,C7\n", 1, 6,
     "column \"C7\" needs the columns C0, C1, ... before it, and this header has too few columns "
     "for them"},
    {"unclosed_quote", "D,N,X\n\"0.5,100,3\n", 2, 1,
     "the quote opened here is not closed on this line"},
    // Columns count characters: the two bytes of the umlaut are one.
    {"text_after_quote", "D,N,X\n0.5,100,\"\xC3\xA4\"x\n", 2, 12,
     "text after the closing quote of a field"},
    {"too_few_fields", "D,N,X\n0.5,100\n", 2, 8,
     "this row has 2 fields, but the header names 3 columns"},
    {"too_many_fields", "D,N,X\n0.5,100,3,4\n", 2, 11,
     "this row has 4 fields, but the header names 3 columns"},
    {"dose_missing", "D,N,X\n1,100,3\n  ,100,3\n", 3, 3, "the dose is missing"},
    {"dose_not_a_number", "D,N,X\nabc,100,3\n", 2, 1, "the dose \"abc\" is not a number"},
    {"dose_infinite", "D,N,X\ninf,100,3\n", 2, 1, "the dose \"inf\" is not a number"},
    {"dose_out_of_range", "D,N,X\n1e999,100,3\n", 2, 1, "the dose \"1e999\" is out of range"},
    {"dose_negative", "D,N,X\n-1,100,3\n", 2, 1, "the dose \"-1\" is negative"},
    {"dose_with_plus", "D,N,X\n+1,100,3\n", 2, 1, "the dose \"+1\" is not a number"},
    {"decimal_comma_in_comma_file", "D,N,X\n\"0,5\",100,3\n", 2, 1,
     "the dose \"0,5\" has a decimal comma, but the file is comma-separated and takes a decimal "
     "point"},
    {"decimal_point_in_semicolon_file", "D;N;X\n0.5;100;3\n", 2, 1,
     "the dose \"0.5\" has a decimal point, but the file is semicolon-separated and takes a "
     "decimal comma"},
    {"count_negative", "D,N,X\n0.5,-100,3\n", 2, 5, "the count N is negative: \"-100\""},
    {"count_fraction", "D,N,X\n0.5,100,2.5\n", 2, 9,
     "the count X must be a whole number written with digits only, not \"2.5\""},
    {"count_fraction_with_comma", "D;C0;C1\n0,5;100;2,0\n", 2, 9,
     "the count C1 must be a whole number written with digits only, not \"2,0\""},
    {"count_thousands_point", "D;N;X\n0,5;1.000;2\n", 2, 5,
     "the count N must be a whole number written with digits only, not \"1.000\""},
    {"count_not_a_number", "D,N,X\n0.5,100,many\n", 2, 9, "the count X is not a number: \"many\""},
    {"count_missing", "D,N,X\n0.5,,3\n", 2, 5, "the count N is missing"},
    {"no_cells", "D,N,X\n0.5,0,0\n", 2, 5, "no cells were scored (N = 0)"},
    {"no_cells_in_distribution", "D,C0,C1\n1, 0,0\n", 2, 4,
     "no cells were scored (C0, C1, ... are all 0)"},
    {"count_beyond_exact_counting", "D,N,X\n1,9007199254740993,0\n", 2, 3,
     "the count N is too large: \"9007199254740993\""},
    {"count_beyond_64_bits", "D,N,X\n1,100,99999999999999999999\n", 2, 7,
     "the count X is too large: \"99999999999999999999\""},
    {"distribution_adds_up_too_far", "D,C0,C1\n1,9007199254740992,1\n", 2, 3,
     "the counts of this row add up to more than this program can count exactly"},
    {"long_text_is_cut_in_the_message",
     "D,N,X\n0.5,100,abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\n", 2, 9,
     "the count X is not a number: \"abcdefghijklmnopqrstuvwxyzabcdefghijklmn...\""},
};

class CountsCsvBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(CountsCsvBad, IsRefusedWithItsPlace) {
    const BadCase &c = GetParam();
    const auto table = readCountsCsv(c.text, "counts.csv");
    // The points are counted just when the text was read against expectation, and then the table
    // exists.
    ASSERT_FALSE(table) << table->points.size() << " points read";
    // Compares the whole error, so a changed wording or a column off by one fails as well as a
    // missing refusal.
    EXPECT_EQ(table.error(), (FileError{"counts.csv", c.line, c.column, c.message}))
        << table.error().text();
}

INSTANTIATE_TEST_SUITE_P(Files, CountsCsvBad, ::testing::ValuesIn(kBadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// C0 ... C69999: a distribution this wide reads, and a refusal at its far end
// names the count and the column where it stands.
TEST(CountsCsv, AWideDistributionReadsAndItsFarEndIsPlacedRight) {
    constexpr std::size_t Width = 70000;
    std::string header = "D";
    // Holds the fields C1 to C69998 less one end: rows give C0 and the last count themselves, so
    // the loop below starts at 2 and adds 69998 zeros.
    std::string zeros;
    for (std::size_t k = 0; k < Width; ++k)
        header += "," + csv::distributionName(k);
    for (std::size_t k = 2; k < Width; ++k)
        zeros += ",0";
    const auto read = [&](const std::string &row) {
        return readCountsCsv(header + "\n" + row + "\n", "wide.csv");
    };

    const auto table = read("2,900" + zeros + ",3");
    ASSERT_TRUE(table) << table.error().text();
    ASSERT_EQ(table->points.size(), 1u);
    EXPECT_EQ(table->points[0].distribution.size(), Width);
    // 900 cells without aberrations and 3 cells with 69999 each: 903 cells and 3 * 69999 = 209997
    // aberrations.
    EXPECT_EQ(table->points[0].cells, 903);
    EXPECT_EQ(table->points[0].aberrations, 3 * static_cast<std::int64_t>(Width - 1));

    // "2,900" takes 5 characters and the zeros 2 * 69998 = 139996; the next comma is one further
    // and the field after it two, at column 140003.
    const int lastColumn = static_cast<int>(5 + zeros.size() + 2); // of the field after zeros
    const auto bad = read("2,900" + zeros + ",x");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(),
              (FileError{"wide.csv", 2, lastColumn, "the count C69999 is not a number: \"x\""}));
    // One field too many: the dose, 900, 69998 zeros, 0 and 5 make 70002. The surplus 5 stands two
    // characters after the last proper field, hence lastColumn + 2.
    const auto wider = read("2,900" + zeros + ",0,5");
    ASSERT_FALSE(wider);
    EXPECT_EQ(wider.error(), (FileError{"wide.csv", 2, lastColumn + 2,
                                        "this row has 70002 fields, but the header names 70001 "
                                        "columns"}));
}

// A column or line of 0 is unknown and left out of the text together with its colon.
TEST(FileErrorText, NamesWhatIsKnownOfThePlace) {
    EXPECT_EQ((FileError{"a.csv", 3, 7, "bad"}).text(), "a.csv:3:7: bad");
    EXPECT_EQ((FileError{"a.csv", 3, 0, "bad"}).text(), "a.csv:3: bad");
    EXPECT_EQ((FileError{"a.csv", 0, 0, "bad"}).text(), "a.csv: bad");
}

TEST(CountsCsvWrite, ReadsBackInBothDialects) {
    const std::vector<DosePoint> points = barquineroPoints();
    for (const CsvDialect dialect : {CsvDialect::Comma, CsvDialect::Semicolon}) {
        const std::string text = writeCountsCsv(points, dialect);
        const auto table = readCountsCsv(text, "written.csv");
        // The written text goes into the message, since a refusal names a place in text that
        // exists nowhere else.
        ASSERT_TRUE(table) << table.error().text() << '\n' << text;
        EXPECT_EQ(table->points, points);
        EXPECT_EQ(table->dialect, dialect);
    }
    // Fixes the exact bytes, which reading back cannot do: the decimal comma, the full header up
    // to C5 with its zero counts, and the newline at the end.
    EXPECT_EQ(writeCountsCsv(std::vector{points[2]}, CsvDialect::Semicolon),
              "D;C0;C1;C2;C3;C4;C5\n0,25;1987;20;1;0;0;0\n");
}

TEST(CountsCsvWrite, TotalsWhenAnyPointLacksItsDistribution) {
    const std::vector<DosePoint> points = {pointFromDistribution(0.1, {4988, 14}),
                                           pointFromTotals(1e-7, 300, 2)};
    // One point with totals alone turns the whole file to totals, as a header cannot name both.
    // The first point then loses its distribution and becomes 4988 + 14 = 5002 cells with 14
    // aberrations.
    EXPECT_EQ(writeCountsCsv(points, CsvDialect::Comma), "D,N,X\n0.1,5002,14\n1e-07,300,2\n");
    // Shorter distributions are padded with zeros.
    EXPECT_EQ(writeCountsCsv(
                  std::vector{pointFromDistribution(0, {5}), pointFromDistribution(1, {5, 1, 2})},
                  CsvDialect::Comma),
              "D,C0,C1,C2\n0,5,0,0\n1,5,1,2\n");
}

} // namespace
} // namespace karvela
