// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The inputs of a case assessment as typed, in the Case Assessment window's
// fields or as the options of `karvela-cli estimate` and `limits`, read into
// an AssessmentPlan. What a text may hold, which ranges a value must keep and
// in which order the fields are read are decided here once; the faces only
// gather the texts and word the errors, each in its own way (a field's
// caption in the window, the option's name on the command line), from the
// error as data.
//
// The rules of the command line's options among themselves (--d0 without
// --partial, --fg with dicentrics, two ways to give the background, ...) and
// the window's choice of curve source stay with each face: they are about the
// form of the input, not about the plan.

#include "core/assessment/case_assessment.h"
#include "core/assessment/exposure_curve.h"
#include "core/assessment/translocation_scale.h"
#include "core/assessment/whole_body.h"
#include "core/calibration/calibration_curve.h"
#include "core/common/expected.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvela {

// How the numbers of the input are written.
enum class NumberStyle {
    // Typed in a field, in the user's notation (the separator given with it);
    // the faces hand the texts over trimmed. An age has at most three digits.
    Field,
    // An option of the command line: a decimal point or an exponent, as
    // std::from_chars reads it, with nothing around it.
    CommandLine,
};

// The fields, in the order they are read: an input's errors come in this
// order, and the window shows the first.
enum class PlanField {
    CoefficientC,
    CoefficientAlpha,
    CoefficientBeta,
    Covariance,
    Time,
    Time0,
    Curve,       // the curve as it is, acute
    Protraction, // the curve under the protraction
    D0,
    Fg,
    Paint,
    BackgroundCount,
    Age,
    MixedField,   // the mixed-field method as a whole: refused for the assay or exposure
    NeutronCurve, // any field of the neutron curve; reason or text says which
    GammaNeutronRatio,
    PhotonFraction,
    BayesMethod, // the Bayesian estimate as a whole: refused for translocations
    Prior,       // the Bayesian prior's text; reason is its reader's message
    DoseBands,   // the dose bands' edges; reason is its reader's message
};

enum class PlanErrorKind {
    Empty,       // nothing typed
    NotANumber,  // no finite number
    NotPositive, // D0, or the ratio of the gamma to the neutron dose, of 0 or below
    Negative,    // a background count below 0
    OutOfRange,  // fg not above 0 and up to 1; an age not in whole years up to 150; a
                 // photon fraction not in [0, 1)
    TooSmall,    // an fg whose genome factor 1/fg is too large; reason says so
    Refused,     // the painted chromosomes, a curve no dose can be read off, a mixed
                 // field for translocations or a protracted exposure, the Bayesian
                 // estimate for translocations, or a prior or band list its reader
                 // refuses: reason says why
};

struct PlanInputError {
    PlanField field;
    PlanErrorKind kind;
    std::string text;   // the offending text, as given
    std::string reason; // the core's own words, for TooSmall and Refused

    bool operator==(const PlanInputError &) const = default;
};

// A number of the input: none when the text holds no finite number (or is
// empty). On the command line -0 is read as 0.
std::optional<double> planNumber(std::string_view text, NumberStyle style, char separator);

struct CurveInput {
    // A curve read from a file or taken from a fit; without one, the typed
    // coefficients.
    std::optional<CalibrationCurve> curve;
    // C, alpha and beta; or C and alpha, for a linear curve.
    std::vector<std::string> coefficients;
    // The six values in the order of CovarianceValues; none for no covariance.
    std::optional<std::array<std::string, CovarianceValueCount>> covariance;
    // A protracted exposure of t hours, with t0; none for an acute one.
    std::optional<std::string> time;
    std::string time0 = "2";
};

struct PlanCurve {
    ExposureCurve exposure;
    std::optional<Protraction> protraction;
    // What a file or a fit knows beyond its coefficients; none for typed ones.
    std::optional<Assay> assay;
    std::optional<double> highestCalibrationDose;
};

// Every error of the curve's fields, in the order of PlanField. The curve is
// tried only once its coefficients and covariance are read, the protraction
// only once the curve and both times are.
Expected<PlanCurve, std::vector<PlanInputError>> readCurveInput(const CurveInput &input,
                                                                NumberStyle style, char separator);

struct AssayInput {
    Assay assay = Assay::Dicentric;
    // For translocations, the genome factor: from the painted chromosomes
    // (with the sex), or fg typed. The faces give one of the two.
    std::optional<std::string> paint;
    std::optional<std::string> fg;
    Sex sex = Sex::Male;
    // The background: a count typed, or Sigurdson's from the age and the
    // person's factors; the faces give one or neither.
    std::optional<std::string> backgroundCount;
    std::optional<std::string> age;
    bool smoker = false;
    Ethnicity ethnicity = Ethnicity::White;
    Region region = Region::NorthAmerica;
};

struct PlanAssay {
    Assay assay = Assay::Dicentric;
    double fg = 1; // as typed, or 1/K of the painting
    double k = 1;
    std::optional<double> backgroundCount;
    std::optional<BackgroundFactors> sigurdson;
};

// Every error of the assay's fields, in the order of PlanField; dicentrics
// read none of them. On an error, k is the genome factor when it was read.
struct AssayInputErrors {
    std::vector<PlanInputError> errors;
    std::optional<double> k;
};

Expected<PlanAssay, AssayInputErrors> readAssayInput(const AssayInput &input, NumberStyle style,
                                                     char separator);

// The lymphocytes' D0 for the irradiated fraction: a positive dose.
Expected<double, PlanInputError> readD0Input(const std::string &text, NumberStyle style,
                                             char separator);

// A mixed gamma and neutron field: the neutron curve, R (the gamma dose over the
// neutron dose) and the photon fraction P of the neutron curve's beam.
struct MixedFieldInput {
    // Acute: its time is never read.
    CurveInput neutron;
    std::string ratio;
    std::string photonFraction = "0";
};

struct PlanInput {
    NumberStyle style = NumberStyle::Field;
    char separator = '.';
    CurveInput curve;
    std::vector<Method> methods;
    // None: the curve's default (defaultPrimaryMethod).
    std::optional<Method> primary;
    bool partial = false;
    // Read when given; DefaultD0 otherwise.
    std::optional<std::string> d0;
    bool heterogeneous = false;
    AssayInput assay;
    std::optional<MixedFieldInput> mixedField;
    // The Bayesian estimate's prior ("uniform:0,10", "gamma:4,2") and dose
    // bands ("1,2"), as parseBayesPrior and parseDoseBands read them: in their
    // own notation whatever the style, '.' the decimal point and ',' between
    // the values (a decimal comma would be ambiguous); read only when Method::Bayes is among the
    // methods or is the primary one, the defaults when not given.
    std::optional<std::string> prior;
    std::optional<std::string> doseBands;
};

// Every error of the input, in the order of PlanField, with what could be read
// all the same: the curve when its fields are right (the window's primary
// method follows it), and the genome factor.
struct PlanInputErrors {
    std::vector<PlanInputError> errors;
    std::optional<PlanCurve> curve;
    std::optional<double> k;
};

struct PlanRead {
    AssessmentPlan plan;
    // The exposure the curve was read for: none for an acute one.
    std::optional<Protraction> protraction;
};

Expected<PlanRead, PlanInputErrors> readPlanInput(const PlanInput &input);

} // namespace karvela
