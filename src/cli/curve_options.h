// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What estimate and limits share: the curve, from a curve file or typed
// coefficients with an optional covariance, and the exposure time; the assay
// of the counts with, for translocations, the genome fraction and the
// background; plus the number texts of their options.

#include "core/assessment/exposure_curve.h"
#include "core/assessment/plan_input.h"
#include "core/assessment/translocation_scale.h"
#include "core/common/expected.h"
#include "core/text/number_text.h"

#include <CLI/App.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvela::cli {

struct CurveArguments {
    std::string curveFile;
    std::string coefficients; // C,ALPHA[,BETA]
    std::string covariance;   // six values of the upper triangle
    std::string time;         // empty: acute
    std::string time0 = "2";
};

void addCurveOptions(CLI::App &command, CurveArguments &arguments);

struct CurveProblem {
    std::string message;
    bool usage = false; // a mistake on the command line (exit 2), else in the file (exit 1)
};

// The curve a dose is read off, and what its file says beyond the
// coefficients; typed coefficients say neither.
struct CurveRead {
    ExposureCurve exposure;
    std::optional<Assay> assay;
    std::optional<double> highestCalibrationDose;
};

Expected<CurveRead, CurveProblem> curveOf(const CurveArguments &arguments);

struct AssayArguments {
    std::string assay = "dicentric";
    std::string fg;
    std::string paint;
    std::string sex;
    std::string backgroundCount;
    std::string age;
    bool smoker = false;
    std::string ethnicity;
    std::string region;
};

void addAssayOptions(CLI::App &command, AssayArguments &arguments);

// The counts' assay and, for translocations, K = 1/fg and the background: a
// count typed, Sigurdson's from the age, or neither (given no background
// option). The plan's own, as the core reads it.
using AssayChoice = PlanAssay;

// A mistake on the command line is the message: an option of translocations
// given for dicentrics, fg both typed and painted or neither, two ways to
// give the background.
Expected<AssayChoice, std::string> assayOf(const AssayArguments &arguments);

// A number with a decimal point, as 0.0005 or 5e-4; the message names the option.
Expected<double, std::string> numberOption(std::string_view option, const std::string &text);
// The message of an input the core refused, the option named as on the
// command line; a curve's refusal is its reason alone.
std::string optionError(std::string_view option, const PlanInputError &error);
// What numberOption says of a text that holds no number.
std::string notANumber(std::string_view option, const std::string &text);
// A whole number written with digits only, up to 2^53.
Expected<std::int64_t, std::string> countOption(std::string_view option, const std::string &text);

} // namespace karvela::cli
