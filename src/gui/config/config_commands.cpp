// SPDX-License-Identifier: GPL-3.0-or-later
// "Save File Config..." and "Open File Config...": the parameters of the FISH
// page's last calculation and its background, in a small text file. Their
// menu items stay disabled; the commands exist for the file format.
#include "gui/window/tform1.h"

#include "core/config/kvc_format.h"
#include "core/messages/messages.h"
#include "gui/platform/safe_save.h"

#include <QFile>
#include <QTabWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace karvela;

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

void TForm1::MenuItem4Click() {
    if (TabControl1->currentWidget() != TabSheet1)
        return;
    const auto fileName = platform().chooseFile(this, SaveDialog1);
    if (!fileName)
        return;
    // Written beside the old file and put in its place only when complete, so
    // a failed save leaves an existing file as it was.
    if (!writeWhole(*fileName, writeKvc({Aberrations, Cells, Beta, Alpha, A})))
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotSaveFile) + *fileName);
}

void TForm1::MenuItem3Click() {
    const auto fileName = platform().chooseFile(this, OpenDialog1);
    if (!fileName)
        return;
    // Every value is checked before any is used: a bad file changes nothing.
    const auto contents = readWhole(*fileName);
    const auto values = contents ? parseKvc(*contents) : std::nullopt;
    if (!values) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotLoadFile) + *fileName);
        return;
    }
    Aberrations = values->aberrations;
    Cells = values->cells;
    Beta = values->beta;
    Alpha = values->alpha;
    A = values->a;
}
