// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop program's own command line. It is read before QApplication
// exists, so that --help and --version need no display; Qt's own options
// (-platform, -style and the like) are passed by and left for QApplication.

#include <string>

namespace karvela {

// What "karvela --help" prints.
extern const char CommandLineUsage[];

struct CommandLine {
    // The program ends here with exitCode, once out and err are printed.
    bool exit = false;
    int exitCode = 0;
    std::string out; // for standard output
    std::string err; // for standard error
    // The curve file to open, as it was given; null when there is none.
    const char *curveFile = nullptr;
};

// Reads argv[1..argc-1]: -h/--help, --version, "--" before file names that
// start with '-', at most one curve file, and Qt's options.
CommandLine readCommandLine(int argc, const char *const *argv);

} // namespace karvela
