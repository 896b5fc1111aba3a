// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A PDF's text as a reader sees it, through pdftotext -layout.

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace karvela::test {

// Installed by scripts/install-deps.sh: a missing one fails the tests.
inline QString pdfText(const QString &path) {
    const QString program = QStringLiteral(KARVELA_PDFTOTEXT);
    QProcess process;
    process.start(program, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " did not run";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace karvela::test
