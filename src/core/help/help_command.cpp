// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/help/help_command.h"

namespace karvela {

// Turns a command template into a program and its arguments. The address is put in before the line
// is cut at blanks, so a blank inside the address also separates arguments, and quotes do not
// group words.
std::string diagnosticLine(std::string_view path, std::string_view params) {
    std::string line = "Path=";
    line += path;
    line += " Params=";
    line += params;
    return line;
}

std::string substituteAddress(std::string_view params, std::string_view address) {
    std::string result(params);
    // With the address "x", "-u=%s" becomes "-u=x", while "-n" becomes "x-n".
    const std::size_t at = result.find("%s");
    if (at == std::string::npos)
        result.insert(0, address);
    else
        result.replace(at, 2, address);
    return result;
}

Launch helpLaunch(std::string_view path, std::string_view params, std::string_view address) {
    Launch launch;
    if (path.empty())
        return launch;
    launch.program = path;
    const std::string line = substituteAddress(params, address);
    std::size_t pos = 0;
    while (pos < line.size()) {
        // Skipping the whole run of blanks keeps empty arguments out; trailing blanks end the
        // loop.
        const std::size_t start = line.find_first_not_of(' ', pos);
        if (start == std::string::npos)
            break;
        std::size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        launch.arguments.emplace_back(line, start, end - start);
        pos = end;
    }
    return launch;
}

} // namespace karvela
