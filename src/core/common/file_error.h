// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What went wrong in a file, and where: the file's name as the user gave it,
// the line and the column (both counted from 1; 0 when the error belongs to no
// line or no column) and a message that reads on its own.

#include <string>

namespace karvela {

struct FileError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;

    // "file:line:column: message", "file:line: message" or "file: message",
    // as compilers and editors print and parse them.
    std::string text() const;

    bool operator==(const FileError &) const = default;
};

} // namespace karvela
