// SPDX-License-Identifier: GPL-3.0-or-later
//
// Any bytes as a stream of lines, under a line limit taken from the first
// byte: the lines read are the stream cut at its line feeds, none longer than
// the limit; the reading stops at the first longer line and nowhere else. And
// any bytes as a message: what reaches the terminal holds no control character
// but tab and line feed, and ends with one line feed.

#include "cli/read_file.h"
#include "property.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using karvela::fuzz::escaped;
using karvela::fuzz::require;

void checkLines(std::string_view data, std::size_t longest) {
    const auto context = [&] {
        return "longest " + karvela::fuzz::decimal(static_cast<long long>(longest)) + ", stream " +
               escaped(data);
    };
    std::string copy(data);
    std::FILE *stream = fmemopen(copy.data(), copy.size(), "rb");
    require(stream != nullptr, "the stream opens", context);
    karvela::cli::LineReader reader(stream, longest);
    std::vector<std::string> lines;
    std::string line;
    auto got = karvela::cli::LineReader::Got::Line;
    while ((got = reader.next(line)) == karvela::cli::LineReader::Got::Line)
        lines.push_back(line);
    std::fclose(stream);
    require(got != karvela::cli::LineReader::Got::Failed, "a memory stream never fails", context);

    std::size_t at = 0;
    for (const std::string &l : lines) {
        require(l.size() <= longest, "no line is longer than the limit", context);
        require(data.substr(at, l.size()) == l, "the lines are the stream's", context);
        at += l.size();
        require(at == data.size() || data[at] == '\n', "a line ends at a line feed", context);
        at += at < data.size() ? 1 : 0;
    }
    if (got == karvela::cli::LineReader::Got::End) {
        require(at == data.size(), "the whole stream is read", context);
    } else {
        const std::size_t feed = data.find('\n', at);
        const std::size_t next = (feed == std::string_view::npos ? data.size() : feed) - at;
        require(next > longest, "the reading stops only at a line over the limit", context);
    }
}

void checkMessage(std::string_view message) {
    char *buffer = nullptr;
    std::size_t size = 0;
    std::FILE *stream = open_memstream(&buffer, &size);
    karvela::cli::writeMessage(stream, message);
    std::fclose(stream);
    const std::string out(buffer, size);
    std::free(buffer);
    const auto context = [&] { return "message " + escaped(message) + ", out " + escaped(out); };
    require(!out.empty() && out.back() == '\n', "a message ends with a line feed", context);
    for (const char c : out) {
        const auto u = static_cast<unsigned char>(c);
        require(u >= 0x20 ? u != 0x7f : c == '\t' || c == '\n', "no control character gets out",
                context);
    }
    require(out.size() >= message.size() + 1, "nothing of the message is lost", context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    checkLines(bytes, data[0] % 64);
    checkMessage(bytes);
    return 0;
}
