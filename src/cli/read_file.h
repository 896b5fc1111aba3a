// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading input files, or why they could not be read. Every read has a limit,
// so that a mistaken name (/dev/zero, a disk image) ends with a message instead
// of taking the machine's memory.

#include "core/common/expected.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace karvela::cli {

// A counts or curve file is read whole; real ones are a few kilobytes.
inline constexpr std::size_t LargestInputFile = std::size_t{64} << 20;
// A cases file is streamed and may be of any length, but each line is held
// whole while it is read.
inline constexpr std::size_t LongestCasesLine = std::size_t{1} << 20;

// "64 MiB", "1 MiB".
std::string sizeText(std::size_t bytes);

struct ReadFailure {
    std::string reason; // as the system says it: "No such file or directory"
};

// The whole file, or why not; a file of more than largest bytes is refused
// with the limit named.
Expected<std::string, ReadFailure> readFile(const std::string &path,
                                            std::size_t largest = LargestInputFile);

// The lines of a stream one at a time, without their line feeds; a line longer
// than longest ends the reading.
class LineReader {
public:
    enum class Got { Line, End, TooLong, Failed };

    LineReader(std::FILE *file, std::size_t longest) : m_file(file), m_longest(longest) {}

    Got next(std::string &line);
    int error() const { return m_error; } // errno after Failed

private:
    std::FILE *m_file;
    std::size_t m_longest;
    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_end = false;
    int m_error = 0;
};

// One line of a message on standard error, written whole: a NUL or another
// control character that came from a file is shown as an escape (\x00), so it
// neither cuts the message short nor moves the terminal's cursor.
void writeMessage(std::FILE *stream, std::string_view message);

} // namespace karvela::cli
