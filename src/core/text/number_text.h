// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Numbers as the files and the command line write them: the fewest digits
// that read back to the same double, with a decimal point whatever the locale.

#include <cstdint>
#include <string>

namespace karvela {

std::string shortestText(double value);
std::string integerText(std::int64_t value);

} // namespace karvela
