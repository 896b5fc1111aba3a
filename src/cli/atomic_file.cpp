// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace karvela::cli {

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

// The folder of the path, for the temporary file and the folder's own flush.
std::string folderOf(const std::string &path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t permissionsFor(const std::string &path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view content) {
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

} // namespace

std::optional<std::string> writeFileAtomically(const std::string &path, std::string_view content) {
    AtomicFile file;
    if (auto problem = file.open(path))
        return problem;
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
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

std::optional<std::string> AtomicFile::open(const std::string &path) {
    discard();
    m_path = path;
    m_error = 0;
    std::string temporary = folderOf(path) + "/." + nameOf(path) + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    m_fd = ::mkstemp(name.data());
    if (m_fd < 0)
        return reason(errno);
    m_temporary = name.data();
    if (::fchmod(m_fd, permissionsFor(path)) != 0) {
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
    if (m_fd < 0)
        return reason(EBADF);
    const auto fail = [&](int error) -> std::optional<std::string> {
        discard();
        return reason(error);
    };
    if (m_error != 0)
        return fail(m_error);
    if (::fsync(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        return fail(errno);
    m_temporary.clear();
    // The rename itself is on the disk only once the folder is.
    if (const int folderFd = ::open(folderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY);
        folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return std::nullopt;
}

} // namespace karvela::cli
