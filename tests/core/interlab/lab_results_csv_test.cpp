// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/interlab/lab_results_csv.h"

#include <gtest/gtest.h>

#include <string>

namespace karvela {
namespace {

TEST(LabResultsCsv, ReadsTheLabsInTheirOrderWhateverTheColumns) {
    struct Case {
        const char *name;
        std::string text;
        CsvDialect dialect;
    };
    for (const Case &c : {
             Case{"plain", "lab,dose\nL01,2.41\nL02,2.52\n", CsvDialect::Comma},
             Case{"reordered, other columns, CR LF, BOM, blank lines",
                  "\xEF\xBB\xBF"
                  "Comment,DOSE,Lab\r\n\r\nfirst,2.41,L01\r\n,2.52,L02\r\n\r\n",
                  CsvDialect::Comma},
             Case{"semicolons and decimal commas", "lab;dose\nL01;2,41\n\"L02\";2,52",
                  CsvDialect::Semicolon},
         }) {
        const auto read = readLabResultsCsv(c.text, "labs.csv");
        ASSERT_TRUE(read) << c.name << ": " << read.error().text();
        EXPECT_EQ(read->dialect, c.dialect) << c.name;
        ASSERT_EQ(read->labs.size(), 2u) << c.name;
        EXPECT_EQ(read->labs[0].lab, "L01") << c.name;
        EXPECT_EQ(read->labs[0].dose, 2.41) << c.name;
        EXPECT_EQ(read->labs[1].lab, "L02") << c.name;
        EXPECT_EQ(read->labs[1].dose, 2.52) << c.name;
    }
}

TEST(LabResultsCsv, ErrorsNameTheLineAndColumn) {
    struct Case {
        std::string text;
        const char *error;
    };
    for (const Case &c : {
             Case{"", "labs.csv: the file is empty; the first line names the columns lab and dose"},
             Case{"lab,value\nL1,2\n", "labs.csv:1:1: no column dose; "},
             Case{"name,dose\nL1,2\n", "labs.csv:1:1: no column lab; "},
             Case{"x\n", "labs.csv:1:1: no columns lab and dose; "},
             Case{"lab,dose,lab\n", "labs.csv:1:10: column \"lab\" appears twice"},
             Case{"lab,dose\nL1,2.5\nL2,abc\n", "labs.csv:3:4: the dose \"abc\" is not a number"},
             Case{"lab,dose\nL1,\nL2,2\n", "labs.csv:2:4: the dose is missing"},
             Case{"lab,dose\nL1,-1\nL2,2\n", "labs.csv:2:4: the dose \"-1\" is negative"},
             Case{"lab,dose\nL1,2,5\n",
                  "labs.csv:2:6: this row has 3 fields, but the header names 2"},
             Case{"lab,dose\nL1,2,5\nL2,1\n", "labs.csv:2:6: this row has 3 fields"},
             Case{"lab;dose\nL1;2.5\n", "labs.csv:2:4: the dose \"2.5\" has a decimal point"},
             Case{"lab,dose\nL1\n", "labs.csv:2:3: this row ends before its dose"},
             Case{"lab,dose\n,2\n", "labs.csv:2:1: the laboratory has no name"},
             Case{"lab,dose\n\"L1,2\n", "labs.csv:2:"},
             Case{"lab,dose\nL1,2\nL1,3\n",
                  "labs.csv:3:1: laboratory \"L1\" has a dose on line 2 already"},
             Case{"lab,dose\nL1,2\n", "labs.csv: a comparison needs the doses of at least 2 "
                                      "laboratories; the file has 1"},
             Case{"lab,dose\n", "labs.csv: a comparison needs the doses of at least 2 "
                                "laboratories; the file has 0"},
         }) {
        const auto read = readLabResultsCsv(c.text, "labs.csv");
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().text().rfind(c.error, 0), 0u) << read.error().text();
    }
}

TEST(LabResultsCsv, WhatIsWrittenReadsBack) {
    const std::vector<LabResult> labs = {{"L01", 2.41, 2},
                                         {"Lab, \"North\"", 0.1 + 0.2, 3},
                                         {"tiny dose", 1e-7, 4},
                                         {"semi;colon", 3, 5}};
    for (const CsvDialect dialect : {CsvDialect::Comma, CsvDialect::Semicolon}) {
        const auto text = writeLabResultsCsv(labs, dialect);
        ASSERT_TRUE(text);
        const auto read = readLabResultsCsv(*text, "back.csv");
        ASSERT_TRUE(read) << read.error().text() << "\n" << *text;
        EXPECT_EQ(read->labs, labs) << *text;
    }
    const std::vector<LabResult> broken = {{"two\nlines", 1, 0}, {"L2", 2, 0}};
    const auto refused = writeLabResultsCsv(broken);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("line break"), std::string::npos);
}

} // namespace
} // namespace karvela
