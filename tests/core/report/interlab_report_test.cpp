// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/report/interlab_report.h"

#include "report_lookup.h"

#include <gtest/gtest.h>

namespace karvela {
namespace {

InterlabReportInput thirteen(InterlabAlgorithm algorithm, std::optional<double> reference) {
    const std::vector<double> doses = {2.41, 2.52, 2.48, 2.60, 2.55, 2.39, 3.05,
                                       2.50, 2.47, 2.63, 2.44, 3.60, 2.10};
    InterlabReportInput in;
    in.version = "1.0";
    in.date = "2027-01-03";
    in.separator = ',';
    in.source = "round.csv";
    for (std::size_t i = 0; i < doses.size(); ++i)
        in.labs.push_back({"L" + std::to_string(i + 1), doses[i], static_cast<int>(i + 2)});
    in.comparison = *compareLaboratories(doses, algorithm, reference);
    return in;
}

TEST(InterlabReport, SaysWhatEachNumberIsInTheUsersNotation) {
    const ReportDocument doc = interlabReport(thirteen(InterlabAlgorithm::A, std::nullopt));
    EXPECT_EQ(doc.title, "Interlaboratory comparison");
    EXPECT_EQ(test::valueOf(doc, "Comparison"), ReportBlank);
    EXPECT_EQ(test::valueOf(doc, "Doses"), "round.csv");
    EXPECT_EQ(test::valueOf(doc, "Laboratories"), "13");
    EXPECT_EQ(test::valueOf(doc, "Algorithm"), "Algorithm A (ISO 13528:2015)");
    EXPECT_EQ(test::valueOf(doc, "x*, robust mean of the doses by Algorithm A (ISO 13528)"),
              "2,52189 Gy");
    EXPECT_EQ(test::valueOf(doc, "s*, robust standard deviation of the doses by Algorithm A"),
              "0,152618 Gy");
    EXPECT_EQ(test::valueOf(
                  doc, "u(x*) = 1,25 s*/\u221ap, standard uncertainty of x* for p laboratories"),
              "0,0529108 Gy");
    const ReportTable *table = test::tableAfter(doc, "Laboratories");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows.size(), 13u);
    EXPECT_EQ(table->rows[11], (std::vector<std::string>{"L12", "3,6", "6,67", "unsatisfactory"}));
    EXPECT_EQ(table->rows[12], (std::vector<std::string>{"L13", "2,1", "-2,61", "questionable"}));
    EXPECT_EQ(table->rows[0][3], "satisfactory");
    const std::string text = plainText(doc);
    // 13 laboratories: u is not negligible, and the report says so.
    EXPECT_NE(text.find("u(x*) is more than 0,3 s*"), std::string::npos) << text;
    EXPECT_NE(text.find("with 3 doses pulled in"), std::string::npos) << text;
    EXPECT_NE(text.find("z-scores, Algorithm A"), std::string::npos) << text;
    EXPECT_EQ(doc.signature, (std::vector<std::string>{"Coordinator", "Reviewer"}));
}

TEST(InterlabReport, AReferenceDoseIsTheAssignedValueWithItsOwnWords) {
    const ReportDocument doc = interlabReport(thirteen(InterlabAlgorithm::QHampel, 2.5));
    EXPECT_EQ(test::valueOf(doc, "Assigned value"),
              "the reference dose given to the samples, 2,5 Gy");
    EXPECT_EQ(test::valueOf(doc, "x*, the reference dose given to the samples"), "2,5 Gy");
    EXPECT_EQ(test::valueOf(doc, "s*, robust standard deviation of the doses by the Q method"),
              "0,164851 Gy");
    EXPECT_EQ(test::valueOf(doc, "u(x*), standard uncertainty of x*: 0 for a reference dose"),
              "0 Gy");
    EXPECT_EQ(test::valueOf(doc, "z-score of a laboratory's dose x"), "z = (x \u2212 x*)/s*");
    const std::string text = plainText(doc);
    EXPECT_NE(text.find("own robust mean is 2,49273 Gy"), std::string::npos) << text;
    EXPECT_EQ(text.find("more than 0,3 s*"), std::string::npos) << text;
    EXPECT_EQ(test::tableAfter(doc, "Laboratories")->rows[11][2], "6,67");
}

} // namespace
} // namespace karvela
