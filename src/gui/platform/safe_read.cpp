// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/platform/safe_read.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace karvela {

std::optional<std::string> readRegularFile(const QString &fileName, qint64 largest) {
    // Opening a FIFO for reading waits for a writer, and reading a device may
    // wait for ever: the window would freeze. Only a regular file is read. The
    // name is looked at first, so that no device is even opened; then what the
    // open (which never waits) really gave is checked again, in case the name
    // was pointed elsewhere in between.
    const QByteArray name = QFile::encodeName(fileName);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    if (file.size() > largest)
        return std::nullopt;
    const QByteArray bytes = file.read(largest + 1);
    if (bytes.size() > largest || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

} // namespace karvela
