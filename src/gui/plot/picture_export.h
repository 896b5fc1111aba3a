// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

namespace karvela {

// Writes the image as a JPEG (JFIF) file at quality 90, whatever the file
// name's extension. The file is replaced only once the whole new file has
// been written, so a failed save leaves an existing file as it was. Returns
// an empty string on success, else the error's own message (to be shown as
// "Error: " + message): the system's reason when the file could not be
// written, such as "No space left on device".
QString savePictureAsJpeg(const QImage &image, const QString &fileName);

} // namespace karvela
