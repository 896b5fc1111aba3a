// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// karvela-cli fit: a counts file in, a curve file out.

#include "core/calibration/curve_fit.h"
#include "core/common/expected.h"

#include <CLI/App.hpp>

#include <cstdio>
#include <string>

namespace karvela::cli {

// The option texts as typed; fitOptionsOf() checks them.
struct FitArguments {
    std::string model = "lq";
    std::string family = "automatic";
    std::string background; // empty: fitted
    std::string weights = "none";
    std::string assay = "dicentric";
    std::string output; // empty: standard output
    std::string report; // empty: none
    std::string counts;
};

// The synopsis printed with every usage error.
extern const char *const FitUsage;

CLI::App *addFitCommand(CLI::App &app, FitArguments &arguments);

// The fit options the texts ask for, or the one-line message of a usage error.
Expected<FitOptions, std::string> fitOptionsOf(const FitArguments &arguments);

// Reads, fits and writes; the exit status: 0, or 1 with the reason on err.
int runFit(const FitArguments &arguments, const FitOptions &options, std::FILE *out,
           std::FILE *err);

} // namespace karvela::cli
