// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/platform/safe_read.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace karvela {

namespace {

QString sizeText(qint64 bytes) {
    constexpr qint64 MiB = qint64{1} << 20;
    return bytes >= MiB && bytes % MiB == 0 ? QString::number(bytes / MiB) + QStringLiteral(" MiB")
                                            : QString::number(bytes) + QStringLiteral(" bytes");
}

} // namespace

std::optional<std::string> readRegularFile(const QString &fileName, qint64 largest,
                                           QString *reason) {
    const auto refuse = [&](const QString &why) -> std::optional<std::string> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    const auto systemRefusal = [&](int error) {
        return refuse(QString::fromLocal8Bit(std::strerror(error)));
    };
    const auto tooLarge = [&] {
        return refuse(QStringLiteral("the file is larger than ") + sizeText(largest) +
                      QStringLiteral(", the most that is read"));
    };
    const QString notRegular = QStringLiteral("not a regular file");
    // Opening a FIFO for reading waits for a writer, and reading a device may
    // wait for ever: the window would freeze. Only a regular file is read. The
    // name is looked at first, so that no device is even opened; then what the
    // open (which never waits) really gave is checked again, in case the name
    // was pointed elsewhere in between.
    const QByteArray name = QFile::encodeName(fileName);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return systemRefusal(errno);
    if (!S_ISREG(status.st_mode))
        return refuse(notRegular);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return systemRefusal(errno);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return refuse(notRegular);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(file.errorString());
    }
    if (file.size() > largest)
        return tooLarge();
    // Read in pieces up to one byte past the limit, so that a file that grew
    // since its size was taken is still caught, and a small file costs no
    // buffer of the limit's size.
    std::string bytes;
    char buffer[65536];
    while (static_cast<qint64>(bytes.size()) <= largest) {
        const qint64 wanted = std::min<qint64>(static_cast<qint64>(sizeof buffer),
                                               largest + 1 - static_cast<qint64>(bytes.size()));
        const qint64 got = file.read(buffer, wanted);
        if (got < 0)
            return refuse(file.errorString());
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (static_cast<qint64>(bytes.size()) > largest)
        return tooLarge();
    return bytes;
}

} // namespace karvela
