// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What estimate and limits share: the curve, from a curve file or typed
// coefficients with an optional covariance, and the exposure time; plus the
// number texts of their options and of their output.

#include "core/assessment/exposure_curve.h"
#include "core/calibration/expected.h"
#include "core/text/number_text.h"

#include <CLI/App.hpp>

#include <cstdint>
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

Expected<ExposureCurve, CurveProblem> curveOf(const CurveArguments &arguments);

// A number with a decimal point, as 0.0005 or 5e-4; the message names the option.
Expected<double, std::string> numberOption(std::string_view option, const std::string &text);
// A whole number written with digits only, up to 2^53.
Expected<std::int64_t, std::string> countOption(std::string_view option, const std::string &text);

// A JSON string literal; bytes that are not UTF-8 become U+FFFD.
std::string jsonString(std::string_view text);

} // namespace karvela::cli
