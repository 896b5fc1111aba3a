// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace karvela::cli {

namespace {

// Writes output files through a temporary neighbour that is renamed over the target, and answers
// whether two paths mean the same file. An AtomicFile goes through open(), any number of write()
// calls and commit(): open() chooses between the temporary file and, for devices and pipes, the
// path itself, write() remembers the first error, and commit() reports it or finishes the job.
// discard() undoes whatever is still pending and runs on failure, on reopening and on destruction.
// The comparisons rest on device and inode numbers, and on folder plus name for files yet to be
// made.
std::string reason(int error) {
    return std::strerror(error);
}

// The folder of the path, for the temporary file and the folder's own flush.
std::string folderOf(const std::string &path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For /x the slash itself is the folder; cutting before it would leave an empty path.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends in, which need not exist yet (a
// link may point to a file still to be made); ELOOP for a circle.
std::optional<std::string> linkTarget(std::string path, int &error) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        // A path that is missing or no link ends the chain, so the target of a dangling link is
        // still returned.
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size() - 1);
        if (length < 0) {
            error = errno;
            return std::nullopt;
        }
        // readlink() adds no terminating null, so the length it returns marks the end.
        const std::string next(target.data(), static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: /a/b pointing to ../c gives
        // /a/../c.
        path = next.starts_with('/') ? next : folderOf(path) + "/" + next;
    }
    error = ELOOP;
    return std::nullopt;
}

mode_t permissionsFor(const std::string &path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    // umask() tells the old mask only while setting a new one, so it is put back at once; with 022
    // a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view content) {
    // write() may take only part of the bytes, so the rest goes round again; on failure errno is
    // left for the caller.
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool sameInode(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where a new file of this name would be made: its folder (as the folder's
// device and inode) and its name there.
struct Place {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
};

std::optional<Place> placeOf(const std::string &path) {
    int error = 0;
    const auto target = linkTarget(path, error);
    if (!target)
        return std::nullopt;
    struct stat folder {};
    if (::stat(folderOf(*target).c_str(), &folder) != 0)
        return std::nullopt;
    return Place{folder.st_dev, folder.st_ino, nameOf(*target)};
}

} // namespace

FileCalls &fileCalls() {
    static FileCalls calls{::fsync, ::close};
    return calls;
}

std::optional<std::string> writeFileAtomically(const std::string &path, std::string_view content) {
    AtomicFile file;
    if (auto problem = file.open(path))
        return problem;
    // The result can be ignored because commit() returns the stored error.
    file.write(content);
    return file.commit();
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::discard() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // m_temporary is empty for a device or pipe, which is therefore closed but not removed.
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

std::optional<std::string> AtomicFile::open(const std::string &path) {
    discard();
    m_error = 0;
    m_direct = false;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return reason(EISDIR);
        if (!S_ISREG(status.st_mode)) {
            // Opened by the name given, which the system follows even where a
            // link is no path (/dev/stdout to a pipe).
            m_fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (m_fd < 0)
                return reason(errno);
            m_path = path;
            m_direct = true;
            return std::nullopt;
        }
    }
    int error = 0;
    const auto target = linkTarget(path, error);
    if (!target)
        return reason(error);
    m_path = *target;
    // The temporary file lies in the target's folder because rename() cannot cross file systems.
    std::string temporary = folderOf(m_path) + "/." + nameOf(m_path) + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    m_fd = ::mkstemp(name.data());
    if (m_fd < 0)
        return reason(errno);
    m_temporary = name.data();
    // mkstemp() creates the file with mode 0600, so the wanted permissions are set explicitly.
    if (::fchmod(m_fd, permissionsFor(m_path)) != 0) {
        // Saved first, as close() and unlink() in discard() may change errno.
        const int error = errno;
        discard();
        return reason(error);
    }
    return std::nullopt;
}

bool AtomicFile::write(std::string_view content) {
    if (m_error == 0 && m_fd >= 0 && !writeAll(m_fd, content))
        m_error = errno;
    return m_error == 0;
}

std::optional<std::string> AtomicFile::commit() {
    // Also the answer to a second commit(), since the first one gives up the descriptor.
    if (m_fd < 0)
        return reason(EBADF);
    const auto fail = [&](int error) -> std::optional<std::string> {
        discard();
        return reason(error);
    };
    if (m_error != 0)
        return fail(m_error);
    // A pipe or a terminal has no disk to flush to; its bytes are out.
    if (!m_direct && fileCalls().fsync(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    // Given up before the close, so that discard() cannot close the same number twice if close()
    // reports an error.
    m_fd = -1;
    if (fileCalls().close(fd) != 0)
        return fail(errno);
    if (m_direct)
        return std::nullopt;
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        return fail(errno);
    m_temporary.clear();
    // The rename itself is on the disk only once the folder is.
    if (const int folderFd = ::open(folderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY);
        folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    // A failed flush of the folder is not reported, as the new file is already in place.
    return std::nullopt;
}

bool namesStandardOutput(const std::string &path) {
    if (path == "-")
        return true;
    struct stat named {};
    struct stat standard {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &standard) == 0 &&
           sameInode(named, standard);
}

bool replacesFile(const std::string &output, const std::string &input) {
    struct stat out {};
    struct stat in {};
    return ::stat(output.c_str(), &out) == 0 && ::stat(input.c_str(), &in) == 0 &&
           S_ISREG(out.st_mode) && sameInode(out, in);
}

bool sameOutputFile(const std::string &first, const std::string &second) {
    struct stat a {};
    struct stat b {};
    const bool firstExists = ::stat(first.c_str(), &a) == 0;
    const bool secondExists = ::stat(second.c_str(), &b) == 0;
    // Only regular files can clash; two outputs to one terminal or to /dev/null do not count as
    // the same.
    if (firstExists && secondExists)
        return S_ISREG(a.st_mode) && sameInode(a, b);
    if (firstExists != secondExists)
        return false;
    const auto p = placeOf(first);
    const auto q = placeOf(second);
    return p && q && p->device == q->device && p->inode == q->inode && p->name == q->name;
}

} // namespace karvela::cli
