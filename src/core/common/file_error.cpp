// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/common/file_error.h"

#include <charconv>

namespace karvela {

namespace {

std::string integerText(int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string FileError::text() const {
    std::string out = file;
    if (line > 0) {
        out += ':' + integerText(line);
        if (column > 0)
            out += ':' + integerText(column);
    }
    return out + ": " + message;
}

} // namespace karvela
