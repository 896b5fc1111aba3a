// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/config/config_files.h"

#include "core/messages/messages.h"
#include "gui/platform/platform.h"
#include "gui/platform/safe_save.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace karvela {

namespace {

// A configuration file is six short lines; anything much larger is not one.
constexpr qint64 LargestConfigFile = 64 * 1024;

bool writeWhole(const QString &fileName, const std::string &contents) {
    return saveWhole(fileName, QByteArray::fromStdString(contents)).isEmpty();
}

std::optional<std::string> readWhole(const QString &fileName) {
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
    if (file.size() > LargestConfigFile)
        return std::nullopt;
    const QByteArray bytes = file.read(LargestConfigFile + 1);
    if (bytes.size() > LargestConfigFile || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

} // namespace

void saveConfigFile(QWidget *window, const FileDialogSetup &dialog, const KvcValues &values) {
    const auto fileName = platform().chooseFile(window, dialog);
    if (!fileName)
        return;
    // Written beside the old file and put in its place only when complete, so
    // a failed save leaves an existing file as it was.
    if (!writeWhole(*fileName, writeKvc(values)))
        platform().showError(window, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotSaveFile) + *fileName);
}

std::optional<KvcValues> openConfigFile(QWidget *window, const FileDialogSetup &dialog) {
    const auto fileName = platform().chooseFile(window, dialog);
    if (!fileName)
        return std::nullopt;
    // Every value is checked before any is used: a bad file changes nothing.
    const auto contents = readWhole(*fileName);
    const auto values = contents ? parseKvc(*contents) : std::nullopt;
    if (!values)
        platform().showError(window, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotLoadFile) + *fileName);
    return values;
}

} // namespace karvela
