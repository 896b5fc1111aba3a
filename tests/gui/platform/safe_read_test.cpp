// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window's file reads: a regular file up to the limit, and for anything
// else a refusal that says why, the limit named, without waiting on a FIFO.

#include "gui/platform/safe_read.h"

#include "scratch_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace karvela {
namespace {

TEST(SafeRead, RegularFilesUpToTheLimitAndWhyNotOtherwise) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint64 Largest = qint64{1} << 20;
    const QByteArray whole(Largest, 'x');
    const QString atLimit = test::writeScratchFile(dir, QStringLiteral("at-limit.csv"), whole);
    const QString overLimit =
        test::writeScratchFile(dir, QStringLiteral("over-limit.csv"), whole + 'x');
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QString reason;
    const auto read = readRegularFile(atLimit, Largest, &reason);
    ASSERT_TRUE(read.has_value()) << reason.toStdString();
    EXPECT_EQ(*read, whole.toStdString());

    const std::pair<QString, QString> refused[] = {
        {overLimit, QStringLiteral("the file is larger than 1 MiB, the most that is read")},
        {fifo, QStringLiteral("not a regular file")},
        {dir.path(), QStringLiteral("not a regular file")},
        {dir.filePath(QStringLiteral("missing.csv")), QStringLiteral("No such file or directory")},
    };
    for (const auto &[name, why] : refused) {
        reason.clear();
        EXPECT_FALSE(readRegularFile(name, Largest, &reason)) << name.toStdString();
        EXPECT_EQ(reason, why) << name.toStdString();
    }
    // A limit that is no whole number of MiB is said in bytes.
    EXPECT_FALSE(readRegularFile(atLimit, 1000, &reason));
    EXPECT_EQ(reason, QStringLiteral("the file is larger than 1000 bytes, the most that is read"));
}

} // namespace
} // namespace karvela
