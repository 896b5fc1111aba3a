// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace karvela::test {

// Writes `contents` to the file `name` in a test's scratch folder and returns
// its path.
inline QString writeScratchFile(const QTemporaryDir &dir, const QString &name,
                                const QByteArray &contents) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
    return path;
}

} // namespace karvela::test
