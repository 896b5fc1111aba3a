// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/help/help_command.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace karvela {
namespace {

// Checks how a browser template, a program path and the help address become a launch. The first
// "%s" takes the address, or the address goes in front when there is no "%s", and the filled-in
// text is then split at blanks into arguments. The table rows feed one template to both
// substituteAddress and helpLaunch, so the text before the split and the words after it are
// checked together.
const char Address[] = "https://help.example/programs/tarnlib/karvela/indexe.html";

TEST(HelpCommand, DiagnosticLineJoinsPathAndTemplate) {
    EXPECT_EQ(diagnosticLine("/usr/bin/xdg-open", "%s"), "Path=/usr/bin/xdg-open Params=%s");
    EXPECT_EQ(diagnosticLine("", ""), "Path= Params=");
}

TEST(HelpCommand, HelpPathsEndInTheirPages) {
    EXPECT_EQ(std::string(EnglishHelpPath), "/programs/tarnlib/karvela/indexe.html");
    EXPECT_EQ(std::string(RussianHelpPath), "/programs/tarnlib/karvela/index.html");
}

struct LaunchCase {
    const char *name;
    const char *program;
    const char *params;
    // The filled-in template before splitting, with its blanks kept: "--opt" has no placeholder
    // and gives the address directly followed by "--opt", with no blank between.
    std::string substituted;
    std::vector<std::string> arguments;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LaunchCase.
void PrintTo(const LaunchCase &c, std::ostream *os) {
    *os << c.name;
}

// A std::string, so that the rows can join it with +. It must stay above kLaunchCases, because
// objects in one source file are initialised in the order of their definitions.
const std::string A = Address;

const LaunchCase kLaunchCases[] = {
    {"placeholder_only", "/usr/bin/xdg-open", "%s", A, {A}},
    {"option_then_placeholder",
     "/usr/bin/firefox",
     "--new-window %s",
     "--new-window " + A,
     {"--new-window", A}},
    {"option_without_placeholder", "/usr/bin/browser", "--opt", A + "--opt", {A + "--opt"}},
    {"empty_template", "/usr/bin/browser", "", A, {A}},
    {"only_the_first_placeholder_is_replaced", "/usr/bin/browser", "%s %s", A + " %s", {A, "%s"}},
    {"placeholder_inside_a_word",
     "/usr/bin/browser",
     "--url=%s;",
     "--url=" + A + ";",
     {"--url=" + A + ";"}},
    {"runs_of_blanks_separate_words",
     "/usr/bin/browser",
     "  -a   %s  ",
     "  -a   " + A + "  ",
     {"-a", A}},
    {"quotes_are_not_interpreted",
     "/usr/bin/browser",
     "'%s' \"x y\"",
     "'" + A + "' \"x y\"",
     {"'" + A + "'", "\"x", "y\""}},
    {"lone_percent_is_no_placeholder", "/usr/bin/browser", "%", A + "%", {A + "%"}},
};

class HelpLaunchTest : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(HelpLaunchTest, StartsTheBrowserWithTheWordsOfTheTemplate) {
    const LaunchCase &c = GetParam();
    EXPECT_EQ(substituteAddress(c.params, Address), c.substituted);
    const Launch launch = helpLaunch(c.program, c.params, Address);
    EXPECT_EQ(launch.program, c.program);
    EXPECT_EQ(launch.arguments, c.arguments);
}

INSTANTIATE_TEST_SUITE_P(Templates, HelpLaunchTest, ::testing::ValuesIn(kLaunchCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HelpCommand, NoBrowserProgramMeansNothingToStart) {
    // The empty template matters here: with a program it would still give the address as one
    // argument.
    for (const char *params : {"", "%s", "--opt %s"}) {
        const Launch launch = helpLaunch("", params, Address);
        EXPECT_TRUE(launch.program.empty()) << params;
        EXPECT_TRUE(launch.arguments.empty()) << params;
    }
}

} // namespace
} // namespace karvela
