// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/picture_export.h"

#include <QImageWriter>
#include <QSaveFile>

namespace karvela {

// Encodes the image as JPEG through a QSaveFile, so fileName is replaced only by the commit at the
// end. Returns an empty string on success, else the error text of the failed step.
QString savePictureAsJpeg(const QImage &image, const QString &fileName) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QImageWriter writer(&file, QByteArrayLiteral("jpeg"));
    writer.setQuality(90);
    if (!writer.write(image)) {
        const QString message = writer.errorString();
        file.cancelWriting();
        return message;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace karvela
