// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/platform/browser_lookup.h"

#include "core/help/help_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <string>

// The build passes these in; the fallbacks keep the file compiling on its own.
#ifndef KARVELA_HELP_BASE_URL
#define KARVELA_HELP_BASE_URL ""
#endif
#ifndef KARVELA_HELP_RELATIVE_DIR
#define KARVELA_HELP_RELATIVE_DIR "../share/karvela/help"
#endif
#ifndef KARVELA_HELP_INSTALL_DIR
#define KARVELA_HELP_INSTALL_DIR "/usr/share/karvela/help"
#endif

namespace karvela {

BrowserCommand lookupDefaultBrowser() {
    // The opener follows the user's choice of browser; the others are what
    // is left on a desktop without it.
    static const char *const candidates[] = {
        "xdg-open", "x-www-browser", "firefox", "firefox-esr", "chromium", "chromium-browser",
    };
    for (const char *name : candidates) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            return {program, QStringLiteral("%s")};
    }
    return {};
}

QString relativeHelpDirectory() {
    return QStringLiteral(KARVELA_HELP_RELATIVE_DIR);
}

QString localHelpDirectory(const QString &applicationDir, const char *path) {
    const QString page = QString::fromLatin1(path);
    const QString installed = QStringLiteral(KARVELA_HELP_INSTALL_DIR);
    const QString candidates[] = {
        applicationDir + QStringLiteral("/help"),
        applicationDir + QLatin1Char('/') + relativeHelpDirectory(),
        installed,
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate + page).isFile())
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return QDir::cleanPath(installed);
}

QString helpAddress(const char *path) {
    QString base = QString::fromUtf8(KARVELA_HELP_BASE_URL);
    if (base.isEmpty()) {
        const QString folder = localHelpDirectory(QCoreApplication::applicationDirPath(), path);
        base = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
    }
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QString::fromLatin1(path);
}

void openHelpPage(const char *path) {
    const BrowserCommand browser = platform().defaultBrowser();
    const std::string program = browser.program.toStdString();
    const std::string params = browser.parameters.toStdString();

    // Written straight to the stream, so the line appears even when Qt's
    // message handler is silenced, and in order with the browser's output.
    const std::string line = diagnosticLine(program, params) + '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);

    const Launch launch = helpLaunch(program, params, helpAddress(path).toStdString());
    if (launch.program.empty())
        return;
    QStringList arguments;
    for (const std::string &argument : launch.arguments)
        arguments << QString::fromStdString(argument);
    platform().startDetached(QString::fromStdString(launch.program), arguments);
}

} // namespace karvela
