// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/read_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace karvela::cli {

Expected<std::string, ReadFailure> readFile(const std::string &path) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return ReadFailure{std::strerror(errno)};
    std::string content;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, got);
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0)
        return ReadFailure{std::strerror(error)};
    return content;
}

} // namespace karvela::cli
