// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// karvela-cli limits: the decision threshold and the detection limit of a
// screening, as counts and as doses, and whether a count seen shows an
// exposure.

#include "cli/curve_options.h"

#include <CLI/App.hpp>

#include <cstdio>
#include <string>

namespace karvela::cli {

struct LimitsArguments : AssayArguments {
    CurveArguments curve;
    std::string cells;
    std::string backgroundRate;
    std::string control; // Y0/N0
    std::string count;   // Y1, tested against the background; empty: none
};

extern const char *const LimitsUsage;

CLI::App *addLimitsCommand(CLI::App &app, LimitsArguments &arguments);

// The exit status as for estimate; usage receives the message of a status 2.
int runLimits(const LimitsArguments &arguments, std::FILE *out, std::FILE *err, std::string &usage);

} // namespace karvela::cli
