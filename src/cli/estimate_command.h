// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// karvela-cli estimate: a cases file in, doses with limits out, one case at a
// time so that a file of any length runs in the memory of one case; with
// --report also a PDF report of all cases, which keeps them all in memory.

#include <CLI/App.hpp>

#include "cli/curve_options.h"

#include <cstdio>
#include <optional>
#include <string>

namespace karvela::cli {

struct EstimateArguments : AssayArguments {
    CurveArguments curve;
    // Not given: merkle-83 for a curve with a covariance, exact-poisson for
    // one without.
    std::optional<std::string> methods;
    bool partial = false;
    bool heterogeneous = false;
    std::string d0;
    // The Bayesian estimate's prior and dose band edges as typed; not given:
    // uniform:0,10 and 1,2.
    std::optional<std::string> prior;
    std::optional<std::string> bands;
    // A mixed gamma and neutron field: the neutron curve's file, R and P as
    // typed; all empty for a field of one kind.
    std::string neutronCurve;
    std::string gammaNeutronRatio;
    std::string neutronPhotonFraction;
    std::string format = "json";
    std::string output; // empty: standard output
    std::string report; // empty: no PDF report
    std::string cases;
};

extern const char *const EstimateUsage;

CLI::App *addEstimateCommand(CLI::App &app, EstimateArguments &arguments);

// Checks the options, reads, estimates and writes. The exit status: 0; 1 when
// a row, the curve or a file failed (FILE:LINE:COLUMN: message on err); 2 for
// a mistake on the command line (the message returned through usage).
int runEstimate(const EstimateArguments &arguments, std::FILE *out, std::FILE *err,
                std::string &usage);

} // namespace karvela::cli
