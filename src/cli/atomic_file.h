// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing an output file so that it is either all there or not changed at
// all: the bytes go to a temporary file beside it, are flushed to the disk,
// and only then does a rename put the new file in the old one's place. A
// failure at any step removes the temporary file and leaves whatever was at
// the path as it was.
//
// That is for a regular file, or a new one. A symbolic link is followed, and
// the file it points to is replaced (the link stays a link). What is not a
// regular file (/dev/null, a terminal, a FIFO another program reads) cannot be
// replaced and is not meant to be: it is opened and written in order, as a
// shell's redirection would. A folder is refused.

#include <optional>
#include <string>
#include <string_view>

namespace karvela::cli {

// The calls the commit checks; a test puts failing ones in their place to see
// that a failure is not taken for success.
struct FileCalls {
    int (*fsync)(int fd);
    int (*close)(int fd);
};
FileCalls &fileCalls();

// Nothing when the file was written, or why it was not ("No space left on
// device"). A new file gets the permissions the umask allows; one that is
// replaced keeps its own.
std::optional<std::string> writeFileAtomically(const std::string &path, std::string_view content);

// The same for a file written piece by piece, as long output is: nothing is at
// the path until commit() succeeds, and a file not committed is removed when
// this goes away. A device or FIFO gets each piece as it is written.
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;
    ~AtomicFile();

    // Creates the temporary file beside the path (or opens the device); why
    // not, if it cannot.
    std::optional<std::string> open(const std::string &path);
    // False once a write has failed; commit() then says why.
    bool write(std::string_view content);
    std::optional<std::string> commit();

private:
    void discard();

    std::string m_path; // the file that is replaced, links followed
    std::string m_temporary;
    int m_fd = -1;
    int m_error = 0;
    bool m_direct = false;
};

// "-", or a name of the file the standard output already is (/dev/stdout, or
// the file the shell redirected it to): that output goes to the standard
// output stream itself.
bool namesStandardOutput(const std::string &path);

// Writing to output would replace the regular file input (under another
// spelling, through a symbolic link or as a hard link of it).
bool replacesFile(const std::string &output, const std::string &input);

// Two outputs would end in the same regular file, existing or new.
bool sameOutputFile(const std::string &first, const std::string &second);

} // namespace karvela::cli
