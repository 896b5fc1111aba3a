// SPDX-License-Identifier: GPL-3.0-or-later
// The assessment inputs as typed, read into a plan: each field's errors as
// data, in the order of the fields, in both notations and on the command line.

#include "core/assessment/plan_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace karvela {
namespace {

using Kind = PlanErrorKind;
using Field = PlanField;

} // namespace

void PrintTo(const PlanInputError &e, std::ostream *out) {
    *out << "{field " << static_cast<int>(e.field) << ", kind " << static_cast<int>(e.kind)
         << ", \"" << e.text << "\", \"" << e.reason << "\"}";
}

namespace {

// A typed curve with its covariance, a protracted exposure and Dolphin's
// estimate: every number field in use.
PlanInput typed(NumberStyle style, char separator) {
    const auto n = [separator](std::string text) {
        for (char &c : text)
            if (c == '.')
                c = separator;
        return text;
    };
    PlanInput in;
    in.style = style;
    in.separator = separator;
    in.curve.coefficients = {n("0.001"), n("0.02"), n("0.06")};
    in.curve.covariance = {{n("1e-7"), "0", "0", n("2e-5"), n("-1e-5"), n("1.6e-5")}};
    in.curve.time = "3";
    in.curve.time0 = "2";
    in.methods = {Method::Normal};
    in.partial = true;
    in.d0 = n("2.7");
    return in;
}

// A neutron curve with R = 1.78, the gamma curve made acute.
MixedFieldInput acuteMixedField(PlanInput &in) {
    in.curve.time.reset();
    MixedFieldInput field;
    field.neutron.coefficients = {"0.0016", "0.77"};
    field.ratio = "1.78";
    return field;
}

struct Row {
    const char *name;
    std::function<void(PlanInput &)> change;
    std::vector<PlanInputError> errors; // none: the plan is read
};

void check(const Row &row, NumberStyle style, char separator) {
    SCOPED_TRACE(row.name);
    PlanInput in = typed(style, separator);
    row.change(in);
    const auto read = readPlanInput(in);
    if (row.errors.empty()) {
        ASSERT_TRUE(read.has_value()) << read.error().errors.front().text;
        return;
    }
    ASSERT_FALSE(read.has_value());
    // The command line has no empty field: an empty text is no number.
    std::vector<PlanInputError> expected = row.errors;
    for (PlanInputError &e : expected)
        if (style == NumberStyle::CommandLine && e.kind == Kind::Empty)
            e.kind = Kind::NotANumber;
    EXPECT_EQ(read.error().errors, expected);
}

const char *Negative = "the curve's covariance has a negative variance";

// What exposureCurve says of a protraction of t hours.
std::string protractionReason(double t) {
    CalibrationCurve curve;
    curve.coefficients = {0.001, 0.02, 0.06};
    return exposureCurve(curve, Protraction{t, 2}).error();
}

TEST(PlanInput, EachFieldsErrorsInTheOrderOfTheFields) {
    const Row rows[] = {
        {"all read", [](PlanInput &) {}, {}},
        {"C empty, beta no number: both, C first",
         [](PlanInput &in) {
             in.curve.coefficients[0] = "";
             in.curve.coefficients[2] = "b";
         },
         {{Field::CoefficientC, Kind::Empty, "", ""},
          {Field::CoefficientBeta, Kind::NotANumber, "b", ""}}},
        {"the first bad covariance value alone",
         [](PlanInput &in) {
             (*in.curve.covariance)[1] = "x";
             (*in.curve.covariance)[4] = "y";
         },
         {{Field::Covariance, Kind::NotANumber, "x", ""}}},
        {"a negative variance is the curve's",
         [](PlanInput &in) { (*in.curve.covariance)[0] = "-1"; },
         {{Field::Curve, Kind::Refused, "", Negative}}},
        {"t and t0 both wrong, the curve still tried",
         [](PlanInput &in) {
             in.curve.time = "t";
             in.curve.time0 = "";
             (*in.curve.covariance)[0] = "-1";
         },
         {{Field::Time, Kind::NotANumber, "t", ""},
          {Field::Time0, Kind::Empty, "", ""},
          {Field::Curve, Kind::Refused, "", Negative}}},
        {"a time that is not positive is the protraction's",
         [](PlanInput &in) { in.curve.time = "-3"; },
         {{Field::Protraction, Kind::Refused, "", protractionReason(-3)}}},
        {"D0 of 0", [](PlanInput &in) { in.d0 = "0"; }, {{Field::D0, Kind::NotPositive, "0", ""}}},
        {"D0 not read without it", [](PlanInput &in) { in.d0.reset(); }, {}},
        {"fg above 1, and an age of 151",
         [](PlanInput &in) {
             in.assay.assay = Assay::Translocation;
             in.assay.fg = "1.5";
             in.assay.age = "151";
         },
         {{Field::Fg, Kind::OutOfRange, "1.5", ""}, {Field::Age, Kind::OutOfRange, "151", ""}}},
        {"fg 0",
         [](PlanInput &in) {
             in.assay.assay = Assay::Translocation;
             in.assay.fg = "0";
         },
         {{Field::Fg, Kind::OutOfRange, "0", ""}}},
        {"painted chromosomes refused, a negative count",
         [](PlanInput &in) {
             in.assay.assay = Assay::Translocation;
             in.assay.paint = "1,99";
             in.assay.backgroundCount = "-1";
         },
         {{Field::Paint, Kind::Refused, "1,99", paintingK("1,99", Sex::Male).error()},
          {Field::BackgroundCount, Kind::Negative, "-1", ""}}},
        {"a mixed field: its neutron curve, ratio and photon fraction",
         [](PlanInput &in) { in.mixedField = acuteMixedField(in); },
         {}},
        {"a mixed field under a protraction, its neutron alpha, R and P all wrong",
         [](PlanInput &in) {
             in.mixedField = acuteMixedField(in);
             in.curve.time = "3";
             in.mixedField->neutron.coefficients[1] = "a";
             in.mixedField->ratio = "0";
             in.mixedField->photonFraction = "1";
         },
         {{Field::MixedField, Kind::Refused, "", std::string(MixedFieldProtractionNote)},
          {Field::NeutronCurve, Kind::NotANumber, "a", ""},
          {Field::GammaNeutronRatio, Kind::NotPositive, "0", ""},
          {Field::PhotonFraction, Kind::OutOfRange, "1", ""}}},
        {"a mixed field for translocations, no ratio",
         [](PlanInput &in) {
             in.mixedField = acuteMixedField(in);
             in.assay.assay = Assay::Translocation;
             in.assay.fg = "1";
             in.mixedField->ratio = "";
         },
         {{Field::MixedField, Kind::Refused, "", std::string(MixedFieldTranslocationNote)},
          {Field::GammaNeutronRatio, Kind::Empty, "", ""}}},
        {"dicentrics read none of the assay's fields",
         [](PlanInput &in) {
             in.assay.fg = "x";
             in.assay.age = "x";
         },
         {}},
    };
    for (const Row &row : rows) {
        check(row, NumberStyle::Field, '.');
        check(row, NumberStyle::CommandLine, '.');
    }
}

TEST(PlanInput, TheCommaNotationReadsItsOwnNumbers) {
    PlanInput in = typed(NumberStyle::Field, ',');
    const auto read = readPlanInput(in);
    ASSERT_TRUE(read.has_value());
    EXPECT_DOUBLE_EQ(read->plan.curve.alpha, 0.02);
    EXPECT_DOUBLE_EQ(read->plan.curve.covariance[1][2], -1e-5);
    EXPECT_DOUBLE_EQ(read->plan.d0, 2.7);
    // A point is no separator in the comma notation.
    in.curve.coefficients[1] = "0.02";
    EXPECT_EQ(
        readPlanInput(in).error().errors,
        (std::vector<PlanInputError>{{Field::CoefficientAlpha, Kind::NotANumber, "0.02", ""}}));
}

// Where the window's fields and the command line's options differ: blanks, a
// leading zero of the age, -0, and what the command line takes as a number.
TEST(PlanInput, FieldsAndOptions) {
    const struct {
        const char *text;
        bool field;
        bool option;
    } ages[] = {{"40", true, true},
                {"0150", false, true},
                {"150", true, true},
                {"151", false, false},
                {"", false, false},
                {"4x", false, false},
                {"99999999999999999999", false, false}};
    for (const auto &age : ages) {
        SCOPED_TRACE(age.text);
        AssayInput in;
        in.assay = Assay::Translocation;
        in.fg = "0.3";
        in.age = age.text;
        EXPECT_EQ(readAssayInput(in, NumberStyle::Field, '.').has_value(), age.field);
        EXPECT_EQ(readAssayInput(in, NumberStyle::CommandLine, '.').has_value(), age.option);
    }
    EXPECT_EQ(planNumber("5e-4", NumberStyle::CommandLine, '.'), 5e-4);
    EXPECT_FALSE(planNumber(" 1", NumberStyle::CommandLine, '.'));
    EXPECT_FALSE(planNumber("", NumberStyle::CommandLine, '.'));
    EXPECT_FALSE(planNumber("inf", NumberStyle::CommandLine, '.'));
    EXPECT_FALSE(planNumber("1e999", NumberStyle::Field, '.'));
    EXPECT_FALSE(std::signbit(*planNumber("-0", NumberStyle::CommandLine, '.')));
    // On the command line an empty text is no number, not an empty field.
    EXPECT_EQ(readD0Input("", NumberStyle::CommandLine, '.').error().kind, Kind::NotANumber);
    EXPECT_EQ(readD0Input("", NumberStyle::Field, '.').error().kind, Kind::Empty);
}

TEST(PlanInput, WhatThePlanHolds) {
    PlanInput in = typed(NumberStyle::Field, '.');
    in.assay.assay = Assay::Translocation;
    in.assay.paint = "1,2,4";
    in.assay.sex = Sex::Female;
    in.assay.age = "45";
    in.assay.smoker = true;
    in.assay.region = Region::Asia;
    auto read = readPlanInput(in);
    ASSERT_TRUE(read.has_value());
    const AssessmentPlan &plan = read->plan;
    EXPECT_EQ(plan.assay, Assay::Translocation);
    EXPECT_DOUBLE_EQ(plan.k, *paintingK("1,2,4", Sex::Female));
    ASSERT_TRUE(plan.sigurdson);
    EXPECT_EQ(plan.sigurdson->age, 45);
    EXPECT_EQ(plan.sigurdson->sex, Sex::Female);
    EXPECT_TRUE(plan.sigurdson->smoker);
    EXPECT_EQ(plan.sigurdson->region, Region::Asia);
    EXPECT_FALSE(plan.backgroundCount);
    ASSERT_TRUE(read->protraction);
    EXPECT_EQ(read->protraction->time, 3);
    EXPECT_LT(plan.curve.g, 1);
    // With a covariance the primary method defaults to Merkle's; typed
    // coefficients know no assay and no calibrated range.
    EXPECT_EQ(plan.primary, Method::Merkle83);
    EXPECT_EQ(plan.methods, std::vector<Method>{Method::Normal});
    EXPECT_FALSE(plan.curveAssay);
    EXPECT_FALSE(plan.highestCalibrationDose);
    EXPECT_DOUBLE_EQ(plan.d0, 2.7);

    // Without a covariance, the exact Poisson limits; a picked primary stays.
    in.curve.covariance.reset();
    EXPECT_EQ(readPlanInput(in)->plan.primary, Method::ExactPoisson);
    in.primary = Method::Delta;
    EXPECT_EQ(readPlanInput(in)->plan.primary, Method::Delta);

    // Two coefficients are a linear curve.
    in.curve.coefficients = {"0.001", "0.02"};
    EXPECT_EQ(readPlanInput(in)->plan.curve.beta, 0);

    // A curve from a file brings its assay and its highest dose.
    CalibrationCurve file;
    file.assay = Assay::Dicentric;
    file.coefficients = {0.001, 0.02, 0.06};
    file.points = {{0, {}, {}, {}, {}, {}, {}}, {4, {}, {}, {}, {}, {}, {}}};
    in.curve.curve = file;
    read = readPlanInput(in);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->plan.curveAssay, Assay::Dicentric);
    EXPECT_EQ(read->plan.highestCalibrationDose, 4.0);

    // The mixed field's curve and field, and the heterogeneous estimate asked.
    EXPECT_FALSE(read->plan.mixedField);
    in.assay = {};
    in.curve.time.reset();
    in.heterogeneous = true;
    in.mixedField = MixedFieldInput{{}, "2", "0.25"};
    in.mixedField->neutron.coefficients = {"0.0016", "0.77", "0.01"};
    read = readPlanInput(in);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->plan.heterogeneous);
    ASSERT_TRUE(read->plan.mixedField);
    EXPECT_EQ(read->plan.mixedField->neutron.alpha, 0.77);
    EXPECT_EQ(read->plan.mixedField->neutron.beta, 0.01);
    EXPECT_EQ(read->plan.mixedField->field.gammaToNeutron, 2);
    EXPECT_EQ(read->plan.mixedField->field.beamPhotonFraction, 0.25);
}

// The Bayesian estimate's prior and bands: read only when it is asked for,
// each reader's message the reason, and refused as a whole for translocations.
TEST(PlanInput, BayesPriorAndBands) {
    const auto bayes = [](PlanInput &in) { in.methods = {Method::Normal, Method::Bayes}; };
    const Row rows[] = {
        {"defaults", bayes, {}},
        {"prior and bands read",
         [&](PlanInput &in) {
             bayes(in);
             in.prior = "gamma:4,2";
             in.doseBands = "0.5,1,3";
         },
         {}},
        {"a malformed prior unread without Bayes",
         [](PlanInput &in) {
             in.prior = "beta:1,2";
             in.doseBands = "2,1";
         },
         {}},
        {"prior and bands malformed, in the order of the fields",
         [&](PlanInput &in) {
             in.methods = {Method::Normal};
             in.primary = Method::Bayes;
             in.doseBands = "2,1";
             in.prior = "uniform:5,1";
         },
         {{Field::Prior, Kind::Refused, "uniform:5,1",
           "the uniform prior's LOW (5) must be below its HIGH (1)"},
          {Field::DoseBands, Kind::Refused, "2,1",
           "the dose band edges must increase: 1 follows 2"}}},
        {"translocations",
         [&](PlanInput &in) {
             bayes(in);
             in.assay.assay = Assay::Translocation;
             in.assay.fg = "1";
         },
         {{Field::BayesMethod, Kind::Refused, "", std::string(BayesTranslocationNote)}}},
    };
    for (const Row &row : rows) {
        check(row, NumberStyle::Field, '.');
        check(row, NumberStyle::Field, ',');
        check(row, NumberStyle::CommandLine, '.');
    }
    PlanInput in = typed(NumberStyle::Field, ',');
    in.methods = {Method::Bayes};
    EXPECT_EQ(readPlanInput(in)->plan.prior, defaultBayesPrior());
    EXPECT_EQ(readPlanInput(in)->plan.doseBands, defaultDoseBands());
    in.prior = "gamma:4,2";
    in.doseBands = "0.5,1,3";
    const AssessmentPlan plan = readPlanInput(in)->plan;
    EXPECT_EQ(plan.prior, gammaPrior(4, 2));
    EXPECT_EQ(plan.doseBands, (std::vector<double>{0.5, 1, 3}));
}

// On an error, what the window still shows: the curve its primary method
// follows, and the genome factor.
TEST(PlanInput, WhatIsReadBesideAnError) {
    PlanInput in = typed(NumberStyle::Field, '.');
    in.assay.assay = Assay::Translocation;
    in.assay.fg = "0.5";
    in.assay.backgroundCount = "x";
    auto read = readPlanInput(in);
    ASSERT_FALSE(read.has_value());
    ASSERT_TRUE(read.error().curve);
    EXPECT_EQ(read.error().curve->exposure.alpha, 0.02);
    EXPECT_EQ(read.error().k, 2.0);

    in.assay.fg = "2";
    in.curve.coefficients[0] = "x";
    read = readPlanInput(in);
    ASSERT_FALSE(read.has_value());
    EXPECT_FALSE(read.error().curve);
    EXPECT_FALSE(read.error().k);
}

} // namespace
} // namespace karvela
