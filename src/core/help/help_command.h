// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turning the desktop's browser command and a help page's address into the
// program to start and its arguments. The browser is started directly, never
// through a shell, so nothing in the template or the address is interpreted.

#include <string>
#include <string_view>
#include <vector>

namespace karvela {

// Where the help pages sit below the help base address.
inline constexpr char EnglishHelpPath[] = "/programs/tarnlib/karvela/indexe.html";
inline constexpr char RussianHelpPath[] = "/programs/tarnlib/karvela/index.html";

// The line written to standard output before each launch: "Path=" P " Params=" T.
std::string diagnosticLine(std::string_view path, std::string_view params);

// The template with its first "%s" replaced by the address; a template
// without "%s" gets the address in front of it, with no blank between.
std::string substituteAddress(std::string_view params, std::string_view address);

struct Launch {
    std::string program;
    std::vector<std::string> arguments;
};

// The browser program and, as its arguments, the blank-separated words of the
// template with the address put in. An empty program means there is no
// browser to start.
Launch helpLaunch(std::string_view path, std::string_view params, std::string_view address);

} // namespace karvela
