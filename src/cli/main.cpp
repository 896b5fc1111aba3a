// SPDX-License-Identifier: GPL-3.0-or-later
//
// karvela-cli: Karvela's calculations without a window, for scripts and for
// machines without a display. Parsing and output live here; every number
// comes from the core, exactly as the window gets it.

#include "cli/estimate_command.h"
#include "cli/fit_command.h"
#include "cli/interlab_command.h"
#include "cli/limits_command.h"
#include "cli/read_file.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#ifndef KARVELA_VERSION
#error "the build defines KARVELA_VERSION"
#endif

namespace {

// The synopsis and help hint of a usage error: the command's own, when the
// command is known.
int usageError(std::string message, const std::string &command = "fit") {
    // The parser's own messages start with a capital, ours do not; a name in
    // capitals ("COUNTS.csv is required") stays as it is.
    if (message.size() > 1 && message[0] >= 'A' && message[0] <= 'Z' &&
        !(message[1] >= 'A' && message[1] <= 'Z'))
        message[0] = static_cast<char>(message[0] - 'A' + 'a');
    karvela::cli::writeMessage(stderr, "karvela-cli: " + message);
    const char *usage = command == "estimate"   ? karvela::cli::EstimateUsage
                        : command == "limits"   ? karvela::cli::LimitsUsage
                        : command == "interlab" ? karvela::cli::InterlabUsage
                                                : karvela::cli::FitUsage;
    std::fputs(usage, stderr);
    std::fputs(("Try 'karvela-cli " + command + " --help' for more information.\n").c_str(),
               stderr);
    return 2;
}

int run(int argc, char **argv) {
    // A file size limit then fails the write with EFBIG, which the atomic
    // write cleans up after, instead of killing the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);

    CLI::App app("Karvela on the command line: calibration curves, dose estimates and screening\n"
                 "limits for biological dosimetry.",
                 "karvela-cli");
    app.set_version_flag("--version", "karvela-cli " KARVELA_VERSION, "print the version and exit");
    app.set_help_flag("-h,--help", "print this help and exit");
    app.require_subcommand(1, 1);
    app.footer("Run 'karvela-cli COMMAND --help' for the options of fit, estimate, limits and\n"
               "interlab.");

    karvela::cli::FitArguments fitArguments;
    CLI::App *fit = karvela::cli::addFitCommand(app, fitArguments);
    fit->set_help_flag("-h,--help", "print this help and exit");
    karvela::cli::EstimateArguments estimateArguments;
    CLI::App *estimate = karvela::cli::addEstimateCommand(app, estimateArguments);
    estimate->set_help_flag("-h,--help", "print this help and exit");
    karvela::cli::LimitsArguments limitsArguments;
    CLI::App *limits = karvela::cli::addLimitsCommand(app, limitsArguments);
    limits->set_help_flag("-h,--help", "print this help and exit");
    karvela::cli::InterlabArguments interlabArguments;
    CLI::App *interlab = karvela::cli::addInterlabCommand(app, interlabArguments);
    interlab->set_help_flag("-h,--help", "print this help and exit");

    // Anything but an option in the command's place is a command we do not
    // have; the parser would only say that one is required.
    const std::string command = argc > 1 ? argv[1] : "";
    const bool known =
        command == "fit" || command == "estimate" || command == "limits" || command == "interlab";
    if (argc > 1 && argv[1][0] != '-' && !known)
        return usageError("unknown command \"" + command +
                          "\"; the commands are fit, estimate, limits and interlab");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForAllHelp &) {
        std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion &e) {
        std::fputs((std::string(e.what()) + "\n").c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError &e) {
        return usageError(e.what(), known ? command : "fit");
    }

    std::string usage;
    if (estimate->parsed()) {
        const int status = karvela::cli::runEstimate(estimateArguments, stdout, stderr, usage);
        return status == 2 ? usageError(usage, "estimate") : status;
    }
    if (limits->parsed()) {
        const int status = karvela::cli::runLimits(limitsArguments, stdout, stderr, usage);
        return status == 2 ? usageError(usage, "limits") : status;
    }

    if (interlab->parsed()) {
        const int status = karvela::cli::runInterlab(interlabArguments, stdout, stderr, usage);
        return status == 2 ? usageError(usage, "interlab") : status;
    }

    const auto options = karvela::cli::fitOptionsOf(fitArguments);
    if (!options)
        return usageError(options.error());
    return karvela::cli::runFit(fitArguments, *options, stdout, stderr);
}

} // namespace

// No exception ends the program with an abort: whatever escapes the commands
// (memory running out on a huge input) is a message and status 1.
int main(int argc, char **argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        // Without a new allocation, which could fail again.
        std::fputs("karvela-cli: out of memory\n", stderr);
    } catch (const std::exception &e) {
        karvela::cli::writeMessage(stderr, std::string("karvela-cli: ") + e.what());
    } catch (...) {
        karvela::cli::writeMessage(stderr, "karvela-cli: an unexpected failure");
    }
    return 1;
}
