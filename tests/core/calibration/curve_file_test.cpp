// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/curve_file.h"

#include "core/calibration/curve_fit.h"
#include "reference_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace karvela {
namespace {

// Checks that calibration curves survive the way to JSON text and back, and that faulty files are
// refused with a fixed message. Curves, fitted or filled in by hand, go through writeCurveJson and
// readCurveJson; the tests compare the resulting curve, the exact bytes, or both. The refusals are
// an array of cases run by one parameterized test. Errors in the text itself, such as bad syntax
// or a repeated key, carry a line and column, while errors in values have 0 for both and name the
// key instead.
TEST(CurveFile, FittedCurveReadsBackEqualAndWritesTheSameBytes) {
    FitOptions options;
    options.fixedBackground = 0.0011; // a covariance with zero rows, one standard error null
    options.assay = Assay::Translocation;
    auto fit = fitCurve(testing::barquineroPoints(), options);
    ASSERT_TRUE(fit) << fit.error().message;
    // Two bytes of UTF-8 for the gamma and a pair of quotes: the first must pass unchanged, the
    // second must be escaped in JSON.
    fit->curve.radiation = "60Co \xCE\xB3 rays, \"acute\"";
    // A newline, a tab and a backslash cannot stand bare in a JSON string, so a writer that missed
    // one escape would fail to read back or change the text.
    fit->curve.notes = "line one\nline two\ttabbed \\ end";
    const std::string text = writeCurveJson(fit->curve);
    const auto read = readCurveJson(text, "fitted.kvcurve");
    ASSERT_TRUE(read) << read.error().text() << '\n' << text;
    EXPECT_EQ(*read, fit->curve);
    // Equal curves are not enough: 0 and -0.0 compare equal but could be written differently.
    // Writing the curve read must give the same text again.
    EXPECT_EQ(writeCurveJson(*read), text);
}

// The layout, key order, null for what is not known, no negative zero, and
// numbers in the fewest digits that read back to the same double.
TEST(CurveFile, WritesTheDocumentedLayout) {
    CalibrationCurve curve;
    curve.assay = Assay::Dicentric;
    curve.model = Model::Linear;
    curve.family = Family::QuasiPoisson;
    curve.coefficients = {0.1, 1.0 / 3.0, 0};
    curve.fitted = {true, true, false};
    curve.standardErrors = {1e-7, 0.02, std::nullopt};
    curve.covariance = Covariance{{{1e-14, -0.0, 0}, {-0.0, 4e-4, 0}, {0, 0, 0}}};
    curve.dispersion = 1.5;
    curve.deviance = std::numeric_limits<double>::quiet_NaN();
    curve.df = 2;
    curve.points = {CurvePoint{0.25, 2008, 22, 22.0 / 2008, 0.0108, 1.08, std::nullopt}};
    curve.laboratory = "Lab";
    EXPECT_EQ(writeCurveJson(curve), R"({
  "format": "karvela-curve",
  "version": 1,
  "assay": "dicentric",
  "model": "linear",
  "family": "quasi-poisson",
  "coefficients": {
    "C": 0.1,
    "alpha": 0.3333333333333333,
    "beta": 0.0
  },
  "fitted": [
    "C",
    "alpha"
  ],
  "standard_errors": {
    "C": 1e-07,
    "alpha": 0.02,
    "beta": null
  },
  "covariance": [
    [
      1e-14,
      0.0,
      0.0
    ],
    [
      0.0,
      0.0004,
      0.0
    ],
    [
      0.0,
      0.0,
      0.0
    ]
  ],
  "dispersion": 1.5,
  "deviance": null,
  "df": 2,
  "log_likelihood": null,
  "aic": null,
  "bic": null,
  "points": [
    {
      "dose": 0.25,
      "cells": 2008,
      "aberrations": 22,
      "yield": 0.010956175298804782,
      "fitted_yield": 0.0108,
      "dispersion_index": 1.08,
      "u": null
    }
  ],
  "radiation": "",
  "dose_rate": "",
  "laboratory": "Lab",
  "notes": ""
}
)");
}

// A file saved before the library wrote the curve (its own layout, 0 for the
// integral doubles, 4e-04) reads back as the same curve, and so does that
// curve written now, extreme doubles included.
TEST(CurveFile, FileOfTheEarlierLayoutReadsBackAsTheSameCurve) {
    const auto earlier = readCurveJson(R"({
  "format": "karvela-curve",
  "version": 1,
  "assay": "translocation",
  "model": "lq",
  "family": "poisson",
  "coefficients": {"C": 5e-324, "alpha": 0.30000000000000004, "beta": 0},
  "fitted": ["C", "alpha", "beta"],
  "standard_errors": {"C": 1.7976931348623157e+308, "alpha": 0.02, "beta": null},
  "covariance": [
    [1e-14, 0, 0],
    [0, 4e-04, 0],
    [0, 0, 2.2250738585072014e-308]
  ],
  "dispersion": 1.5,
  "deviance": null,
  "df": 2,
  "log_likelihood": -35.712,
  "aic": 1e+22,
  "bic": null,
  "points": [
    {"dose": 3, "cells": 9007199254740992, "aberrations": 22, "yield": 0.010956175298804782, "fitted_yield": 0.0108, "dispersion_index": 1.08, "u": null}
  ],
  "radiation": "60Co \u03b3",
  "dose_rate": "",
  "laboratory": "Lab",
  "notes": "a\nb"
}
)",
                                       "saved.kvcurve");
    ASSERT_TRUE(earlier) << earlier.error().text();
    CalibrationCurve expected;
    expected.assay = Assay::Translocation;
    expected.model = Model::LinearQuadratic;
    expected.family = Family::Poisson;
    expected.coefficients = {5e-324, 0.1 + 0.2, 0};
    expected.fitted = {true, true, true};
    expected.standardErrors = {1.7976931348623157e308, 0.02, std::nullopt};
    expected.covariance =
        Covariance{{{1e-14, 0, 0}, {0, 4e-4, 0}, {0, 0, 2.2250738585072014e-308}}};
    expected.dispersion = 1.5;
    expected.df = 2;
    expected.logLikelihood = -35.712;
    expected.aic = 1e22;
    expected.points = {
        CurvePoint{3, std::int64_t{1} << 53, 22, 22.0 / 2008, 0.0108, 1.08, std::nullopt}};
    expected.radiation = "60Co \xCE\xB3";
    expected.laboratory = "Lab";
    expected.notes = "a\nb";
    EXPECT_EQ(*earlier, expected);
    const auto again = readCurveJson(writeCurveJson(*earlier), "again.kvcurve");
    ASSERT_TRUE(again) << again.error().text();
    EXPECT_EQ(*again, expected);
}

TEST(CurveFile, CurveTypedByHandNeedsOnlyTheCoefficients) {
    const auto lq = readCurveJson(
        R"({"format": "karvela-curve", "version": 1,
            "coefficients": {"C": 0.0005, "alpha": 0.0164, "beta": 4.9e-2}})",
        "typed.kvcurve");
    ASSERT_TRUE(lq) << lq.error().text();
    // Left at its defaults except for the coefficients: a key missing from the file must give the
    // same value as a curve nobody has filled in.
    CalibrationCurve expected;
    expected.coefficients = {0.0005, 0.0164, 0.049};
    EXPECT_EQ(*lq, expected);
    EXPECT_FALSE(lq->covariance || lq->family || lq->assay || lq->df);

    // A linear curve may leave out beta, which then reads as 0. The keys unit, operator and colour
    // are unknown and are passed over without an error, in nested objects too.
    const auto linear = readCurveJson(
        R"({"format": "karvela-curve", "version": 1, "model": "linear", "assay": null,
            "coefficients": {"C": 1, "alpha": 0.2, "unit": "per Gy"}, "operator": "someone",
            "points": [{"dose": 1, "colour": "red"}]})",
        "typed.kvcurve");
    ASSERT_TRUE(linear) << linear.error().text();
    EXPECT_EQ(linear->model, Model::Linear);
    EXPECT_EQ(linear->coefficients, (Coefficients{1, 0.2, 0}));
    // Without a "fitted" list, a linear curve counts C and alpha as fitted but not beta.
    EXPECT_EQ(linear->fitted, (std::array{true, true, false}));
    ASSERT_EQ(linear->points.size(), 1u);
    // A point needs no more than its dose; the other members keep their defaults.
    CurvePoint doseOnly;
    doseOnly.dose = 1;
    EXPECT_EQ(linear->points[0], doseOnly);
}

TEST(CurveFile, TextThatIsNotUtf8IsWrittenReadably) {
    CalibrationCurve curve;
    // The byte FF never occurs in UTF-8. The space after it also ends the hex escape, which would
    // otherwise take in the b of "byte".
    curve.notes = "bad \xFF byte";
    const auto read = readCurveJson(writeCurveJson(curve), "x.kvcurve");
    ASSERT_TRUE(read) << read.error().text();
    // The bad byte comes back as U+FFFD, the replacement character, whose UTF-8 form is EF BF BD;
    // the text around it is kept.
    EXPECT_EQ(read->notes, "bad \xEF\xBF\xBD byte");
}

// Another test in namespace karvela has a BadCase of its own with the same helpers. The unnamed
// namespace keeps the two apart when both are linked into one program.
struct BadCase {
    const char *name;
    const char *text;
    // Line and column count from 1, in characters; 0 in both means that the error has no place in
    // the text.
    int line;
    int column;
    const char *message;
};

void PrintTo(const BadCase &c, std::ostream *os) {
    *os << c.name;
}

#define HEAD R"({"format": "karvela-curve", "version": 1, )"
// One complete set of coefficients without a comma on either side, for cases whose fault lies
// elsewhere.
#define LQ R"("coefficients": {"C": 0.001, "alpha": 0.02, "beta": 0.06})"

const BadCase kBadCases[] = {
    {"empty", "", 1, 1,
     "not a JSON file: syntax error while parsing value - unexpected end of input; expected '[', "
     "'{', or a literal"},
    {"syntax_error_counts_characters", "{\"format\": \"\xC3\xA4\xC3\xA4\",\n \"b\" 2}", 2, 6,
     "not a JSON file: syntax error while parsing object separator - unexpected number literal; "
     "expected ':'"},
    {"cut_short",
     HEAD "\n"
          R"("coefficients": {"C": 0.001, "alpha")",
     2, 37,
     "not a JSON file: syntax error while parsing object separator - unexpected end of input; "
     "expected ':'"},
    // A key given twice in any object, known or not, is refused where it is
    // given again: which of the two values was meant cannot be told.
    {"coefficients_twice",
     HEAD LQ ",\n"
             R"(  "coefficients": {"C": 0, "alpha": 1, "beta": 0}})",
     2, 3, "the key \"coefficients\" appears twice"},
    {"coefficient_twice",
     HEAD R"("coefficients": {"C": 0.001, "alpha": 0.02, "beta": 0.06, "alpha": 0.5}})", 1, 101,
     "the key \"alpha\" appears twice in coefficients"},
    {"point_key_twice_spelt_with_an_escape",
     HEAD LQ ",\n\"notes\": \"\xC3\xA4\xC3\xA4\", "
             R"("points": [{"dose": 1}, {"dose": 1, "\u0064ose": 2}]})",
     2, 52, "the key \"dose\" appears twice in points[1]"},
    {"unknown_key_with_a_quote_twice", HEAD LQ R"(, "a\"b": 1, "a\"b\\": 2, "a\"b": 3})", 1, 126,
     "the key \"a\\\"b\" appears twice"},
    {"number_beyond_doubles", HEAD R"("coefficients": {"C": 1e999, "alpha": 0, "beta": 0}})", 0, 0,
     "not a curve file: number overflow parsing '1e999'"},
    {"not_an_object", "[1, 2]", 0, 0, "not a curve file: it holds no JSON object"},
    {"other_format", R"({"format": "kvc", "version": 1, )" LQ "}", 0, 0,
     "not a curve file: \"format\" is not \"karvela-curve\""},
    {"no_format", R"({"version": 1, )" LQ "}", 0, 0,
     "not a curve file: \"format\" is not \"karvela-curve\""},
    {"newer_version", R"({"format": "karvela-curve", "version": 2, )" LQ "}", 0, 0,
     "the curve file has a version newer than this program reads (1)"},
    {"version_as_text", R"({"format": "karvela-curve", "version": "1", )" LQ "}", 0, 0,
     "version must be a whole number"},
    {"version_zero", R"({"format": "karvela-curve", "version": 0, )" LQ "}", 0, 0,
     "version must be 1"},
    {"no_coefficients", HEAD R"("model": "lq"})", 0, 0,
     "coefficients must be an object with C, alpha and beta"},
    {"alpha_missing", HEAD R"("coefficients": {"C": 0.001, "beta": 0.06}})", 0, 0,
     "coefficients.alpha must be a number"},
    {"alpha_as_text", HEAD R"("coefficients": {"C": 0.001, "alpha": "0.02", "beta": 0.06}})", 0, 0,
     "coefficients.alpha must be a number"},
    {"beta_missing_from_lq", HEAD R"("coefficients": {"C": 0.001, "alpha": 0.02}})", 0, 0,
     "coefficients.beta must be a number"},
    {"beta_of_a_linear_curve", HEAD R"("model": "linear", )" LQ "}", 0, 0,
     "coefficients.beta must be 0 or null: the curve is linear"},
    {"unknown_model", HEAD R"("model": "quadratic", )" LQ "}", 0, 0,
     "model must be \"lq\", \"linear\" or null"},
    {"unknown_family", HEAD R"("family": "binomial", )" LQ "}", 0, 0,
     "family must be \"poisson\", \"quasi-poisson\", \"negative-binomial\" or null"},
    {"unknown_assay", HEAD R"("assay": 3, )" LQ "}", 0, 0,
     "assay must be \"dicentric\", \"translocation\", \"micronucleus\" or null"},
    {"theta_zero", HEAD LQ R"(, "theta": 0})", 0, 0, "theta must be a number above 0, or null"},
    {"theta_se_negative", HEAD LQ R"(, "theta_se": -1})", 0, 0,
     "theta_se must be a number of at least 0, or null"},
    {"fitted_twice", HEAD LQ R"(, "fitted": ["C", "alpha", "C"]})", 0, 0, "fitted names C twice"},
    {"fitted_unknown", HEAD LQ R"(, "fitted": ["gamma"]})", 0, 0,
     "fitted must be a list of \"C\", \"alpha\" and \"beta\""},
    {"fitted_beta_of_a_linear_curve",
     HEAD R"("model": "linear", "coefficients": {"C": 0, "alpha": 1}, "fitted": ["beta"]})", 0, 0,
     "fitted names beta, but the curve is linear"},
    {"negative_standard_error", HEAD LQ R"(, "standard_errors": {"C": -1}})", 0, 0,
     "standard_errors.C must be a number of at least 0, or null"},
    {"covariance_too_small", HEAD LQ R"(, "covariance": [[1, 0], [0, 1]]})", 0, 0,
     "covariance must be null or 3 lists of 3 numbers (C, alpha, beta)"},
    {"covariance_with_null", HEAD LQ R"(, "covariance": [[1, 0, 0], [0, 1, 0], [0, 0, null]]})", 0,
     0, "covariance must be null or 3 lists of 3 numbers (C, alpha, beta)"},
    {"negative_df", HEAD LQ R"(, "df": -1})", 0, 0,
     "df must be a whole number from 0 to 2^53, or null"},
    {"fractional_df", HEAD LQ R"(, "df": 8.5})", 0, 0,
     "df must be a whole number from 0 to 2^53, or null"},
    {"deviance_as_text", HEAD LQ R"(, "deviance": "small"})", 0, 0,
     "deviance must be a number or null"},
    {"points_not_a_list", HEAD LQ R"(, "points": {"dose": 1}})", 0, 0,
     "points must be a list of objects or null"},
    {"point_not_an_object", HEAD LQ R"(, "points": [{"dose": 1}, 2]})", 0, 0,
     "points[1] must be an object"},
    {"point_without_dose", HEAD LQ R"(, "points": [{"cells": 100}]})", 0, 0,
     "points[0].dose must be a number of at least 0"},
    {"point_with_negative_dose", HEAD LQ R"(, "points": [{"dose": -1}]})", 0, 0,
     "points[0].dose must be a number of at least 0"},
    {"point_with_fractional_cells", HEAD LQ R"(, "points": [{"dose": 1, "cells": 2.5}]})", 0, 0,
     "points[0].cells must be a whole number from 0 to 2^53, or null"},
    {"point_with_text_u", HEAD LQ R"(, "points": [{"dose": 1, "u": "high"}]})", 0, 0,
     "points[0].u must be a number or null"},
    {"notes_as_number", HEAD LQ R"(, "notes": 5})", 0, 0, "notes must be a text or null"},
};

class CurveFileBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(CurveFileBad, IsRefusedWithItsReason) {
    const BadCase &c = GetParam();
    const auto curve = readCurveJson(c.text, "curve.kvcurve");
    // Alpha is read just when the curve was accepted against expectation, and then there is a
    // curve to read it from.
    ASSERT_FALSE(curve) << "read alpha " << curve->coefficients[CoefficientAlpha];
    // The file name passed in must come back in the error, along with the place and the exact
    // wording.
    EXPECT_EQ(curve.error(), (FileError{"curve.kvcurve", c.line, c.column, c.message}))
        << curve.error().text();
}

// The lambda names the tests after their cases, so a failing case can be run alone by name; two
// cases with one name would not be accepted.
INSTANTIATE_TEST_SUITE_P(Files, CurveFileBad, ::testing::ValuesIn(kBadCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace karvela
