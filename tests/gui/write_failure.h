// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Two ways to make a save's writes fail for real, at the system call:
// a limit on the size of any file the process writes (works for every user),
// and a tiny file system filled up to the brim (needs root to mount it).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace karvela::test {

// The system's own words for an error number, as a file error reports them.
inline QString systemMessage(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// While it lives, writing past `bytes` into any file fails with EFBIG ("File
// too large"): a write that crosses the limit stops short at it, the next is
// refused. The signal the kernel sends with the refusal is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

// A tmpfs of 64 KiB mounted on a new folder, unmounted again at the end.
// Mounting needs root (CI runs as root); mounted() says whether it worked.
class SmallDisk {
public:
    explicit SmallDisk(const QString &folder) : m_folder(folder) {
        if (!QDir().mkpath(folder))
            return;
        m_mounted = geteuid() == 0 && mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                                            MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (m_mounted)
            umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }

    // Fills the disk with one file until a write is refused for lack of
    // space, then frees `spare` bytes (whole pages) again. True when the disk
    // was found full, i.e. the space is really gone.
    bool fill(const QString &fillerName, off_t spare = 0) {
        const QByteArray path = QFile::encodeName(m_folder + u'/' + fillerName);
        const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        char page[4096];
        std::memset(page, 'x', sizeof page);
        off_t size = 0;
        ssize_t written = 0;
        while ((written = write(fd, page, sizeof page)) > 0)
            size += written;
        const bool full = written < 0 && errno == ENOSPC;
        const off_t kept = size / off_t{sizeof page} * off_t{sizeof page} - spare;
        const bool freed = kept >= 0 && ftruncate(fd, kept) == 0;
        close(fd);
        return full && freed;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace karvela::test
