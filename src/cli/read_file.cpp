// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/read_file.h"

#include <cerrno>
#include <cstring>

namespace karvela::cli {

// Reads input within a size limit, whole or by lines, and writes messages with control characters
// escaped. readFile uses sizeText to name the limit it refused at. LineReader keeps the bytes not
// yet handed out in m_buffer from m_start on, and reads another chunk only when no line feed is
// left there.
std::string sizeText(std::size_t bytes) {
    constexpr std::size_t MiB = std::size_t{1} << 20;
    std::string digits;
    for (std::size_t n = bytes / MiB; n > 0 || digits.empty(); n /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + n % 10));
    return digits + " MiB";
}

Expected<std::string, ReadFailure> readFile(const std::string &path, std::size_t largest) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return ReadFailure{std::strerror(errno)};
    std::string content;
    char buffer[65536];
    std::size_t got = 0;
    // Stops once the limit is passed, so at most one buffer more than largest is held.
    while (content.size() <= largest && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, got);
    // errno is saved before fclose, which may change it.
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0)
        return ReadFailure{std::strerror(error)};
    if (content.size() > largest)
        return ReadFailure{"the file is larger than " + sizeText(largest) +
                           ", the most that is read"};
    return content;
}

LineReader::Got LineReader::next(std::string &line) {
    for (;;) {
        const std::size_t feed = m_buffer.find('\n', m_start);
        if (feed != std::string::npos) {
            // The line feed does not count: a line of exactly m_longest bytes is accepted.
            if (feed - m_start > m_longest)
                return Got::TooLong;
            line.assign(m_buffer, m_start, feed - m_start);
            m_start = feed + 1;
            return Got::Line;
        }
        if (m_buffer.size() - m_start > m_longest)
            return Got::TooLong;
        if (m_end) {
            if (m_start == m_buffer.size())
                return Got::End;
            // A last line without a line feed is still returned; the next call gives End.
            line.assign(m_buffer, m_start, std::string::npos);
            m_start = m_buffer.size();
            return Got::Line;
        }
        // Dropping the used bytes before each read keeps the buffer within m_longest plus one
        // chunk.
        m_buffer.erase(0, m_start);
        m_start = 0;
        char chunk[65536];
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, m_file);
        m_buffer.append(chunk, got);
        if (got < sizeof chunk) {
            if (std::ferror(m_file)) {
                m_error = errno;
                return Got::Failed;
            }
            m_end = std::feof(m_file) != 0;
        }
    }
}

void writeMessage(std::FILE *stream, std::string_view message) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(message.size() + 1);
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        // The unsigned byte lets UTF-8 bytes from 0x80 up pass unchanged; an escape character,
        // 0x1b, becomes \x1b.
        if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7f) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stream);
}

} // namespace karvela::cli
