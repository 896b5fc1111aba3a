// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/cases_csv.h"

#include "../calibration/reference_data.h"

#include <gtest/gtest.h>

#include <string>

namespace karvela {
namespace {

// Feeds CSV text held in strings to readCasesCsv and compares the two lists it returns, the cases
// and the errors. A faulty data row costs that row alone and adds one error, while a faulty header
// leaves no cases and a single error. Errors are compared as written text, file name, line and
// column first, so the wording and the position are both pinned.
TEST(CasesCsv, ReadsTotalsAndDistributionsInEitherDialect) {
    const struct {
        // Between them the texts hold a byte order mark, CRLF and LF, blank lines, doubled quotes,
        // lower-case names, columns in another order, unnamed trailing columns and a last line
        // without its newline.
        const char *text;
        // The last member of a case is its line in the file with blank lines counted: the row
        // after the header and one blank line is 3. Without an ID column the id is nullopt; an
        // empty field under one gives "".
        std::vector<CaseRow> cases;
    } rows[] = {
        {"N,X\n500,3\n", {{std::nullopt, pointFromTotals(0, 500, 3), 2}}},
        {"\xEF\xBB\xBFid; c0 ;C1;C2\r\n\r\n\"a;1\";3;2;1\r\n",
         {{"a;1", pointFromDistribution(0, {3, 2, 1}), 3}}},
        {"x,ID,n,,\n7,\"P \"\"7\"\"\",100,,\n  \n0,,1\n",
         {{"P \"7\"", pointFromTotals(0, 100, 7), 2}, {"", pointFromTotals(0, 1, 0), 4}}},
        {"C1,C0\n1,2", {{std::nullopt, pointFromDistribution(0, {2, 1}), 2}}},
    };
    for (const auto &row : rows) {
        const CasesTable table = readCasesCsv(row.text, "cases.csv");
        // The message is evaluated only when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(table.errors.empty()) << row.text << table.errors.front().text();
        EXPECT_EQ(table.cases, row.cases) << row.text;
    }
}

TEST(CasesCsv, ABadRowIsReportedAndTheOthersAreRead) {
    const CasesTable table = readCasesCsv("ID,N,X\n"
                                          "a,100,2\n"
                                          "b,0,1\n"
                                          "c,100,2.5\n"
                                          "d,100,-1\n"
                                          "e,100\n"
                                          "f,100,2,9\n"
                                          "g,\"100,2\n"
                                          "h,9007199254740993,1\n"
                                          "i,100,x\n"
                                          "j,200,4\n",
                                          "cases.csv");
    ASSERT_EQ(table.cases.size(), 2u);
    EXPECT_EQ(table.cases[0].id, "a");
    // Refused rows still count as lines: the header is 1, a is 2 and j is 11. That j is read at
    // all shows that the open quote in row g ends with its own line.
    EXPECT_EQ(table.cases[1].line, 11);
    // The column is where the offending field starts. A row that is too short is marked one past
    // its end (e,100 has 5 characters, hence 6), one that is too long at its first surplus field.
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold.
    const std::vector<std::string> expected = {
        "cases.csv:3:3: no cells were scored (N = 0)",
        "cases.csv:4:7: the count X must be a whole number written with digits only, not \"2.5\"",
        "cases.csv:5:7: the count X is negative: \"-1\"",
        "cases.csv:6:6: this row has 2 fields, but the header names 3 columns",
        "cases.csv:7:9: this row has 4 fields, but the header names 3 columns",
        "cases.csv:8:3: the quote opened here is not closed on this line",
        "cases.csv:9:3: the count N is too large: \"9007199254740993\"",
        "cases.csv:10:7: the count X is not a number: \"x\"",
    };
    std::vector<std::string> got;
    for (const FileError &e : table.errors)
        got.push_back(e.text());
    EXPECT_EQ(got, expected);
}

// ID, C0 ... C69999: the rows of a file this wide read, and a refusal at the
// far end of one names the count and the column where it stands.
TEST(CasesCsv, WideRowsReadAndTheirFarEndIsPlacedRight) {
    constexpr std::size_t Width = 70000;
    std::string text = "ID";
    std::string zeros;
    for (std::size_t k = 0; k < Width; ++k)
        text += ";" + csv::distributionName(k);
    // Starts at 2 because the rows write C0 and the last column themselves: 69998 zeros fill C1 to
    // C69998.
    for (std::size_t k = 2; k < Width; ++k)
        zeros += ";0";
    // In a semicolon file the comma of 1,0 belongs to the field, so row b fails on its number and
    // not on its width. Row c has one field too many, the 5; the empty fields after it are not
    // counted, hence 70002.
    text += "\na;900" + zeros + ";3\nb;900" + zeros + ";1,0\nc;900" + zeros + ";0;5;;\n";

    const CasesTable table = readCasesCsv(text, "wide.csv");
    ASSERT_EQ(table.cases.size(), 1u);
    EXPECT_EQ(table.cases[0].counts.distribution.size(), Width);
    EXPECT_EQ(table.cases[0].counts.aberrations, 3 * static_cast<std::int64_t>(Width - 1));
    // The 5 characters of "b;900", the zeros, one separator, then the first character of the
    // field.
    const int lastColumn = static_cast<int>(5 + zeros.size() + 2); // of the field after zeros
    const std::vector<FileError> expected = {
        {"wide.csv", 3, lastColumn,
         "the count C69999 must be a whole number written with digits only, not \"1,0\""},
        {"wide.csv", 4, lastColumn + 2,
         "this row has 70002 fields, but the header names 70001 columns"},
    };
    EXPECT_EQ(table.errors, expected);
}

TEST(CasesCsv, ABadHeaderStopsTheReading) {
    const struct {
        const char *text;
        // C2 needs three columns. A header of two is refused at C2 itself, while C0,C2,ID has
        // three, passes that check and is refused for the missing C1.
        const char *error;
    } rows[] = {
        {"", "cases.csv: the file is empty; the first line names the columns: an optional ID, "
             "then N and X, or C0, C1, ... Ck"},
        {"\n\n", "cases.csv: the file is empty; the first line names the columns: an optional "
                 "ID, then N and X, or C0, C1, ... Ck"},
        {"D,N,X\n1,2,3\n", "cases.csv:1:1: unknown column \"D\"; the first line names the "
                           "columns: an optional ID, then N and X, or C0, C1, ... Ck"},
        {"N,X,N\n", "cases.csv:1:5: column \"N\" appears twice"},
        {"N\n", "cases.csv:1:1: column N has no column X (aberrations) beside it"},
        {"N,X,C0\n", "cases.csv:1:1: the columns name both the totals N and X and the cells C0, "
                     "C1, ...; give one or the other"},
        {"C0,C2\n", "cases.csv:1:4: column \"C2\" needs the columns C0, C1, ... before it, and "
                    "this header has too few columns for them"},
        {"C0,C2,ID\n", "cases.csv:1:1: column C1 is missing between C0 and C2"},
        {"ID\n", "cases.csv:1:1: no counts: the first line names the columns: an optional ID, "
                 "then N and X, or C0, C1, ... Ck"},
    };
    for (const auto &row : rows) {
        const CasesTable table = readCasesCsv(row.text, "cases.csv");
        // Holds also where data follows the header, as the row 1,2,3 does under D,N,X.
        EXPECT_TRUE(table.cases.empty());
        ASSERT_EQ(table.errors.size(), 1u) << row.text;
        EXPECT_EQ(table.errors[0].text(), row.error);
    }
}

} // namespace
} // namespace karvela
