// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading a whole input file, or why it could not be read.

#include "core/calibration/expected.h"

#include <string>

namespace karvela::cli {

struct ReadFailure {
    std::string reason; // as the system says it: "No such file or directory"
};

Expected<std::string, ReadFailure> readFile(const std::string &path);

} // namespace karvela::cli
