// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/cases_csv_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace karvela {
namespace {

// The cases as the reader gives them back, their line numbers set aside.
std::vector<CaseRow> readBack(const std::string &text) {
    // Going through the real reader ties the two together: a change of format on one side alone
    // fails here.
    CasesTable table = readCasesCsv(text, "saved.csv");
    EXPECT_TRUE(table.errors.empty()) << text << table.errors.front().text();
    for (CaseRow &c : table.cases)
        c.line = 0;
    return table.cases;
}

TEST(CasesCsvWriter, WhatIsWrittenReadsBackAsItWas) {
    const struct {
        const char *what;
        // Both distributions have six classes on purpose, since a shorter one would be written
        // with zeros added. The second ends in zeros, which have to survive the trip.
        std::vector<CaseRow> cases;
    } sets[] = {
        {"totals without IDs",
         {{std::nullopt, pointFromTotals(0, 500, 3), 0},
          {std::nullopt, pointFromTotals(0, 1, 0), 0}}},
        {"IDs that need quoting, and an empty one",
         {{"A-7, left arm", pointFromTotals(0, 100, 20), 0},
          {"P \"7\"; \tsecond", pointFromTotals(0, 361, 100), 0},
          {"=1+2", pointFromTotals(0, 2, 1), 0},
          {"", pointFromTotals(0, 10, 0), 0}}},
        {"distributions",
         {{"example 1", pointFromDistribution(0, {302, 28, 22, 8, 1, 0}), 0},
          {"x", pointFromDistribution(0, {90, 8, 2, 0, 0, 0}), 0}}},
        {"counts at the largest exact integer",
         {{"big", pointFromTotals(0, MaxCount, MaxCount), 0}}},
    };
    for (const auto &set : sets) {
        const auto text = casesCsv(set.cases);
        // Must stop the test on failure, because the next line dereferences the text.
        ASSERT_TRUE(text) << set.what << ": " << text.error().reason;
        EXPECT_EQ(readBack(*text), set.cases) << set.what << "\n" << *text;
    }
}

TEST(CasesCsvWriter, FillsShorterDistributionsAndGivesMissingIdsAnEmptyOne) {
    const std::vector<CaseRow> cases = {
        {std::nullopt, pointFromDistribution(0, {90, 8}), 0},
        {"b", pointFromDistribution(0, {300, 10, 2, 1}), 0},
    };
    const auto text = casesCsv(cases);
    ASSERT_TRUE(text);
    // One case with an ID is enough to give the file an ID column, and the longest distribution
    // sets the number of count columns for every row.
    EXPECT_EQ(*text, "ID,C0,C1,C2,C3\n,90,8,0,0\nb,300,10,2,1\n");
    const std::vector<CaseRow> back = readBack(*text);
    ASSERT_EQ(back.size(), 2u);
    // The nullopt that went in comes back as an empty string: with an ID column present the file
    // cannot tell the two apart.
    EXPECT_EQ(back[0].id, std::optional<std::string>(""));
    // The added zeros change no total: 90 + 8 = 98 cells and 0·90 + 1·8 = 8 aberrations.
    EXPECT_EQ(back[0].counts.cells, 98);
    EXPECT_EQ(back[0].counts.aberrations, 8);
}

TEST(CasesCsvWriter, RefusesWhatNoCasesFileCanHold) {
    const struct {
        std::vector<CaseRow> cases;
        // A case is named by its ID, or by its position counted from 1 when it has none. A line
        // break is refused because the reader wants a quote closed on the line where it opens.
        const char *reason;
    } refused[] = {
        {{{"a", pointFromTotals(0, 100, 2), 0},
          {std::nullopt, pointFromDistribution(0, {90, 8}), 0}},
         "case \"a\" has only its totals N and X, and case 2 its cells C0, C1, ...; a cases "
         "file holds one form or the other. Type the distribution of every case, or save the "
         "two kinds apart"},
        {{{"one\ntwo", pointFromTotals(0, 100, 2), 0}},
         "case \"one\ntwo\": its ID holds a line break, which a cases file cannot keep"},
    };
    for (const auto &r : refused) {
        const auto text = casesCsv(r.cases);
        ASSERT_FALSE(text) << *text;
        EXPECT_EQ(text.error().reason, r.reason);
    }
}

} // namespace
} // namespace karvela
