// SPDX-License-Identifier: GPL-3.0-or-later
// The least a program that fits a counts file must do: start, read the file
// whole and end. The fit benchmark's whole-process figures are measured
// against this one, so they count what karvela-cli adds to it.

#include <cstdio>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: karvela_read_file_baseline FILE\n", stderr);
        return 2;
    }
    std::FILE *file = std::fopen(argv[1], "rb");
    if (file == nullptr)
        return 1;
    std::vector<char> bytes(1 << 16);
    std::size_t total = 0;
    for (std::size_t got; (got = std::fread(bytes.data(), 1, bytes.size(), file)) > 0;)
        total += got;
    std::fclose(file);
    return total > 0 ? 0 : 1;
}
