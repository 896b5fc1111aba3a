// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/platform/safe_save.h"

#include <QSaveFile>

namespace karvela {

// Qt 6.4's QSaveFile keeps writes in a buffer and flushes the last of them
// inside commit(), which then ignores a failed flush and renames the short
// file over the old one. A write that stops short (the disk filled up part
// way) sets no error either, and by the time commit() returns any message has
// been reset to "Unknown error". So the file is written unbuffered and every
// write checked here, before commit() can put anything in place.
QString saveWhole(const QString &fileName, const QByteArray &contents) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const char *data = contents.constData();
    qint64 left = contents.size();
    while (left > 0) {
        // After a short write the next one is refused, and that refusal
        // carries the system's reason.
        const qint64 written = file.write(data, left);
        if (written <= 0) {
            const QString reason = file.error() != QFileDevice::NoError
                                       ? file.errorString()
                                       : QStringLiteral("The file could not be written");
            file.cancelWriting();
            return reason;
        }
        data += written;
        left -= written;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace karvela
