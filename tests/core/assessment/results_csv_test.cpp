// SPDX-License-Identifier: GPL-3.0-or-later
// The results CSV as a laboratory's script reads it: by the names of the
// columns, against the published numbers of the reference case "example 1" on
// the Barquinero curve fitted here.

#include "core/assessment/results_csv.h"

#include "core/calibration/curve_fit.h"
#include "core/text/number_text.h"

#include "../calibration/reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace karvela {
namespace {

// A line of fields split at commas, with RFC 4180 quotes.
std::vector<std::string> fieldsOf(const std::string &line) {
    // Starting with one empty field keeps back() valid from the first character on, and makes an
    // empty line one empty field rather than none.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // The doubled quote has to be tested before the single one, which would end the quoted
        // part. In "no ""limits""" the last three quotes read as one literal quote and then the
        // closing one.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Each row as column name to field; every column has a name of its own.
std::vector<std::map<std::string, std::string>> readBack(const std::string &csv) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The split at line feeds takes no notice of quotes, so the text given here must have no line
    // feed inside a field.
    for (std::size_t at; (at = csv.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(csv.substr(start, at - start));
    // After the loop, start is one past the last line feed, so it equals the size unless some text
    // follows that line feed.
    EXPECT_EQ(start, csv.size()) << "the last line ends with a line feed";
    std::vector<std::map<std::string, std::string>> rows;
    if (lines.empty())
        return rows;
    const std::vector<std::string> names = fieldsOf(lines[0]);
    // Two columns of one name would share a key in the row's map, and the later field would
    // silently replace the earlier.
    for (std::size_t k = 0; k < names.size(); ++k)
        EXPECT_EQ(std::count(names.begin(), names.end(), names[k]), 1) << names[k];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = fieldsOf(lines[i]);
        EXPECT_EQ(fields.size(), names.size()) << lines[i];
        std::map<std::string, std::string> row;
        // Both bounds are needed: a row with too few fields has already failed the size check
        // above, and here it just lacks the last names, so that at() throws instead of an index
        // running past the end.
        for (std::size_t k = 0; k < names.size() && k < fields.size(); ++k)
            row[names[k]] = fields[k];
        rows.push_back(row);
    }
    return rows;
}

double numberOf(const std::string &field) {
    // from_chars leaves value untouched when it finds no number, so an empty field comes back as
    // NaN, and EXPECT_NEAR fails on NaN whatever the tolerance.
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

AssessmentPlan referencePlan() {
    AssessmentPlan plan;
    const auto fit = fitCurve(testing::barquineroPoints(), FitOptions{});
    EXPECT_TRUE(fit.has_value());
    plan.curve = *exposureCurve(fit->curve, std::nullopt);
    // The reference test expects its rows in this order, with the row for the partial-body
    // estimate after them.
    plan.methods = {Method::Delta, Method::Merkle83};
    plan.partial = true;
    plan.curveAssay = Assay::Dicentric;
    plan.highestCalibrationDose = highestCalibrationDose(fit->curve);
    return plan;
}

TEST(ResultsCsv, ReferenceCaseReadsBackByColumnName) {
    const CaseAssessment result =
        assessCase(referencePlan(), pointFromDistribution(0, {302, 28, 22, 8, 1, 0}));
    const auto rows =
        readBack(resultsCsvHeader(true) + resultsCsvRows(std::string("example 1"), result, true));
    // Stops the test here if a row is missing, since the loop and the checks on Dolphin index rows
    // 0 to 2 directly.
    ASSERT_EQ(rows.size(), 3u);

    // Within this test the name hides the Expected template with which NotesJoinTheCaseAndTheRow
    // builds its partial result.
    struct Expected {
        const char *method;
        double lower, value, upper; // Gy, as published
    };
    const Expected doses[] = {{"delta", 1.6480, 1.9313, 2.2145},
                              {"merkle-83", 1.7117, 1.9313, 2.1867},
                              {"dolphin", 3.4932, 4.1379, 4.7827}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto &row = rows[i];
        SCOPED_TRACE(doses[i].method);
        EXPECT_EQ(row.at("id"), "example 1");
        // Counts are compared as text, because a whole number has one expected spelling; the
        // yields and doses below are parsed and compared to the precision of the published digits.
        EXPECT_EQ(row.at("cells"), "361");
        EXPECT_EQ(row.at("aberrations"), "100");
        EXPECT_NEAR(numberOf(row.at("case_yield")), 0.27701, 5e-6);
        EXPECT_NEAR(numberOf(row.at("dispersion_index")), 1.768, 5e-4);
        EXPECT_NEAR(numberOf(row.at("u")), 10.35, 5e-3);
        EXPECT_EQ(row.at("method"), doses[i].method);
        EXPECT_NEAR(numberOf(row.at("dose_lower")), doses[i].lower, 5e-5);
        EXPECT_NEAR(numberOf(row.at("dose")), doses[i].value, 5e-5);
        EXPECT_NEAR(numberOf(row.at("dose_upper")), doses[i].upper, 5e-5);
        // The one case note, over-dispersion; no method has a note of its own.
        ASSERT_EQ(result.notes.size(), 1u);
        // Equality with the single case note also shows that no separator or second note was added
        // to the row.
        EXPECT_EQ(row.at("notes"), result.notes[0]);
    }
    // Dolphin's yield of the irradiated part and the fractions.
    const auto &dolphin = rows[2];
    EXPECT_NEAR(numberOf(dolphin.at("yield_lower")), 0.8348, 5e-5);
    EXPECT_NEAR(numberOf(dolphin.at("yield")), 1.1676, 5e-5);
    EXPECT_NEAR(numberOf(dolphin.at("yield_upper")), 1.5005, 5e-5);
    EXPECT_NEAR(numberOf(dolphin.at("fraction_of_cells")), 0.2372, 5e-5);
    EXPECT_NEAR(numberOf(dolphin.at("fraction_irradiated_lower")), 0.514, 5e-4);
    EXPECT_NEAR(numberOf(dolphin.at("fraction_irradiated")), 0.590, 5e-4);
    EXPECT_NEAR(numberOf(dolphin.at("fraction_irradiated_upper")), 0.667, 5e-4);
    // The whole-body rows leave the partial-body columns empty.
    EXPECT_EQ(rows[0].at("fraction_of_cells"), "");
    EXPECT_EQ(rows[0].at("fraction_irradiated_upper"), "");
}

// Infinity or NaN is an empty field, never "inf" or "nan", and is told.
TEST(ResultsCsv, NumbersThatAreNotFiniteAreEmpty) {
    constexpr double Inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(finiteNumberText(Inf), std::nullopt);
    EXPECT_EQ(finiteNumberText(-Inf), std::nullopt);
    EXPECT_EQ(finiteNumberText(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(finiteNumberText(0.25), "0.25");

    CaseAssessment result;
    result.summary.cells = 1;
    result.summary.aberrations = 1000;
    result.summary.yield = Inf;
    DoseEstimate estimate;
    estimate.method = Method::Delta;
    // One finite number, one infinity and one NaN, so that each dose column is seen to be blanked
    // on its own: the lower limit still prints as 1 beside two empty fields.
    estimate.dose = {1.0, Inf, std::numeric_limits<double>::quiet_NaN()};
    result.estimates = {estimate};
    // Both the infinite case yield and the two dose numbers would be left out of the CSV here.
    EXPECT_TRUE(leavesOutNumbers(result));
    const auto rows =
        readBack(resultsCsvHeader(false) + resultsCsvRows(std::nullopt, result, false));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("case_yield"), "");
    EXPECT_EQ(rows[0].at("dose_lower"), "1");
    EXPECT_EQ(rows[0].at("dose"), "");
    EXPECT_EQ(rows[0].at("dose_upper"), "");

    result.summary.yield = 2;
    // A limit that is absent is not a number left out: with the yield finite again and the upper
    // limit nullopt, nothing is reported, though that field has no number to print.
    result.estimates[0].dose = {1.0, 2.0, std::nullopt};
    EXPECT_FALSE(leavesOutNumbers(result));
}

TEST(ResultsCsv, HeaderNamesEachColumnOnce) {
    // Comparing the whole string fixes the order of the columns too. The partial-body columns go
    // in between dose_upper and notes, so notes stays last in both forms.
    EXPECT_EQ(resultsCsvHeader(false),
              "id,cells,aberrations,case_yield,dispersion_index,u,method,yield_lower,yield,"
              "yield_upper,dose_lower,dose,dose_upper,notes\n");
    EXPECT_EQ(resultsCsvHeader(true),
              "id,cells,aberrations,case_yield,dispersion_index,u,method,yield_lower,yield,"
              "yield_upper,dose_lower,dose,dose_upper,fraction_of_cells,"
              "fraction_irradiated_lower,fraction_irradiated,fraction_irradiated_upper,notes\n");
}

// Each row carries the case's notes, then its own: the method's note, or why
// Dolphin's estimate is missing; a note with a comma or a quote is quoted.
TEST(ResultsCsv, NotesJoinTheCaseAndTheRow) {
    CaseAssessment result;
    result.summary.cells = 100;
    result.summary.aberrations = 10;
    result.summary.yield = 0.1;
    DoseEstimate plain;
    plain.method = Method::ExactPoisson;
    DoseEstimate noted;
    noted.method = Method::Merkle83;
    noted.note = "no \"limits\"";
    result.estimates = {plain, noted};
    // The partial result holds an error text instead of an estimate. It still gets a row of its
    // own, the third, whose notes carry that text.
    result.partial = Expected<PartialBodyEstimate, std::string>(std::string("no cell with two"));
    const auto rows = readBack(resultsCsvHeader(true) + resultsCsvRows("c", result, true));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("notes"), "");
    EXPECT_EQ(rows[1].at("notes"), "no \"limits\"");
    EXPECT_EQ(rows[2].at("notes"), "no cell with two");

    // The comma inside the first note makes the written field need quotes; read back unquoted, it
    // would split in two and the row would have one field too many.
    result.notes = {"beyond the range, extrapolated", "over-dispersed"};
    const auto noted2 = readBack(resultsCsvHeader(true) + resultsCsvRows("c", result, true));
    ASSERT_EQ(noted2.size(), 3u);
    EXPECT_EQ(noted2[0].at("notes"), "beyond the range, extrapolated; over-dispersed");
    // The order is case notes first, then the row's own, joined by a semicolon and a space. The
    // first row, whose method has no note, ends without a separator.
    EXPECT_EQ(noted2[1].at("notes"),
              "beyond the range, extrapolated; over-dispersed; no \"limits\"");
    EXPECT_EQ(noted2[2].at("notes"),
              "beyond the range, extrapolated; over-dispersed; no cell with two");
}

// A field a spreadsheet would run as a formula opens as text; separators,
// quotes and control characters are quoted; anything else stays as it is.
TEST(ResultsCsv, FieldsAreQuotedAndFormulasNeutralised) {
    // Each pair is the text and the field expected for it. A leading =, +, -, @, tab or carriage
    // return gets an apostrophe in front and the field is quoted; an equals sign further in, as in
    // a=b, changes nothing. The explicit length 10 keeps the zero byte, where a plain literal
    // would end at "nul".
    const std::pair<std::string, std::string> cases[] = {
        {"example 1", "example 1"},
        {"", ""},
        {"-5", "\"'-5\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "\"'+1\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\t=1", "\"'\t=1\""},
        {"\r=1", "\"'\r=1\""},
        {"a,1", "\"a,1\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {std::string("nul\0inside", 10), "\"" + std::string("nul\0inside", 10) + "\""},
        {"bell\a", "\"bell\a\""},
        {"a=b", "a=b"},
        {"Zürich", "Zürich"},
    };
    for (const auto &[text, field] : cases)
        EXPECT_EQ(csvField(text), field) << text;
}

} // namespace
} // namespace karvela
