// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plot/picture_export.h"

#include "gui/platform/safe_save.h"

#include <QBuffer>
#include <QImageWriter>

namespace karvela {

QString savePictureAsJpeg(const QImage &image, const QString &fileName) {
    // Encoded in memory first: a plot picture is a few hundred kilobytes at
    // most, and the file is then written and checked like any other.
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    QImageWriter writer(&jpeg, QByteArrayLiteral("jpeg"));
    writer.setQuality(90);
    if (!writer.write(image))
        return writer.errorString();
    return saveWhole(fileName, jpeg.data());
}

} // namespace karvela
