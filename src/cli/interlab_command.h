// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// karvela-cli interlab: an interlaboratory comparison of the doses the
// laboratories of a round found, their assigned value, robust sd and z-scores.

#include <CLI/App.hpp>

#include <cstdio>
#include <string>

namespace karvela::cli {

struct InterlabArguments {
    std::string labs; // FILE.csv
    std::string algorithm = "a";
    std::string referenceDose;
};

extern const char *const InterlabUsage;

CLI::App *addInterlabCommand(CLI::App &app, InterlabArguments &arguments);

// 0, 1 when the file failed or the comparison is not defined, 2 for a
// mistake on the command line, whose message goes into usage.
int runInterlab(const InterlabArguments &arguments, std::FILE *out, std::FILE *err,
                std::string &usage);

} // namespace karvela::cli
