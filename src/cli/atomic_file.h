// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing a file so that it is either all there or not changed at all: the
// bytes go to a temporary file beside it, are flushed to the disk, and only
// then does a rename put the new file in the old one's place. A failure at any
// step removes the temporary file and leaves whatever was at the path as it
// was.

#include <optional>
#include <string>
#include <string_view>

namespace karvela::cli {

// Nothing when the file was written, or why it was not ("No space left on
// device"). A new file gets the permissions the umask allows; one that is
// replaced keeps its own.
std::optional<std::string> writeFileAtomically(const std::string &path, std::string_view content);

// The same for a file written piece by piece, as long output is: nothing is at
// the path until commit() succeeds, and a file not committed is removed when
// this goes away.
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;
    ~AtomicFile();

    // Creates the temporary file beside the path; why not, if it cannot.
    std::optional<std::string> open(const std::string &path);
    // False once a write has failed; commit() then says why.
    bool write(std::string_view content);
    std::optional<std::string> commit();

private:
    void discard();

    std::string m_path;
    std::string m_temporary;
    int m_fd = -1;
    int m_error = 0;
};

} // namespace karvela::cli
