// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/command_line.h"

#include <cstring>

namespace karvela {

// Sorts the program's arguments into one curve file, a request to stop, or options meant for Qt,
// and returns the outcome as a CommandLine without printing anything. readCommandLine walks argv
// once and asks qtOptionLength how far to step over what belongs to Qt. Help, version and errors
// all leave through stop, which fills in the texts and the exit code; refuse is its form for
// errors.
const char CommandLineUsage[] =
    "Usage: karvela [FILE.kvcurve]\n"
    "\n"
    "Karvela estimates the dose of ionising radiation a person received from the\n"
    "chromosome aberrations scored in that person's blood cells.\n"
    "\n"
    "Arguments:\n"
    "  FILE.kvcurve   open this calibration curve file in the Calibration window\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n";

namespace {

bool same(const char *a, const char *b) {
    return std::strcmp(a, b) == 0;
}

// How many arguments a Qt option at arg takes up with its value (1 or 2), or
// 0 when arg is none of Qt's. Qt reads them with one dash or two, and some
// with their value after '='.
int qtOptionLength(const char *arg) {
    static const char *const withValue[] = {
        "-platform",        "-platformpluginpath",
        "-platformtheme",   "-plugin",
        "-qwindowgeometry", "-geometry",
        "-qwindowtitle",    "-title",
        "-qwindowicon",     "-icon",
        "-display",         "-name",
        "-visual",          "-cmap",
        "-session",         "-style",
        "-stylesheet",      "-qmljsdebugger",
    };
    static const char *const flags[] = {"-reverse", "-widgetcount", "-nograb",
                                        "-dograb",  "-sync",        "-testability"};
    static const char *const joined[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};
    // Drops one of two leading dashes, so that "--platform" is compared as "-platform" and the
    // tables need one spelling. The tables are compared by whole name, the joined forms by prefix:
    // "-style fusion" gives 2, "-style=fusion" gives 1.
    if (arg[0] == '-' && arg[1] == '-')
        ++arg;
    for (const char *option : withValue)
        if (same(arg, option))
            return 2;
    for (const char *option : flags)
        if (same(arg, option))
            return 1;
    for (const char *prefix : joined)
        if (std::strncmp(arg, prefix, std::strlen(prefix)) == 0)
            return 1;
    return 0;
}

CommandLine stop(int exitCode, std::string out, std::string err) {
    CommandLine line;
    line.exit = true;
    line.exitCode = exitCode;
    line.out = std::move(out);
    line.err = std::move(err);
    return line;
}

// A refusal exits with 2 and writes to standard error, leaving standard output empty.
CommandLine refuse(const std::string &why) {
    return stop(2, {}, "karvela: " + why + "\nTry 'karvela --help'.\n");
}

} // namespace

CommandLine readCommandLine(int argc, const char *const *argv) {
    CommandLine line;
    int files = 0;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // A lone "-" is a name, as everywhere.
        if (onlyFiles || arg[0] != '-' || arg[1] == '\0') {
            // Further names are just counted here. The pointer kept is argv's own string, so argv
            // has to outlive the result.
            if (++files == 1)
                line.curveFile = arg;
        } else if (same(arg, "--")) {
            onlyFiles = true;
        } else if (same(arg, "-h") || same(arg, "--help")) {
            return stop(0, CommandLineUsage, {});
        } else if (same(arg, "--version")) {
            return stop(0, "karvela " KARVELA_VERSION "\n", {});
        } else if (const int length = qtOptionLength(arg)) {
            // The loop's own ++i covers the option itself: for "-style fusion" length is 2, i
            // moves on by 1, and "fusion" is not taken for a curve file. An option that lacks its
            // value at the end merely ends the loop.
            i += length - 1;
        } else {
            return refuse("unknown option '" + std::string(arg) + "'");
        }
    }
    // Checked after the loop, so a --help behind two file names still shows the help.
    if (files > 1)
        return refuse("one curve file at most");
    return line;
}

} // namespace karvela
