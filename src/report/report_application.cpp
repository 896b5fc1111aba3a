// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_application.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace karvela {

namespace {

QtMessageHandler previousHandler = nullptr;
bool starting = false;

// The command line's standard error is for its own messages; Qt's notes
// about its environment (no XDG_RUNTIME_DIR, a font it stood in for) are no
// concern of the user there. Critical and fatal ones still go through. A fatal
// one while the application starts (no platform could be opened) would abort
// the program after its output is written: it ends with status 1 instead.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtFatalMsg && starting) {
        const QByteArray text =
            "karvela-cli: the report cannot start its graphics platform: " + message.toLocal8Bit() +
            "\n";
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
        std::fflush(stdout);
        std::_Exit(1);
    }
    if ((type == QtCriticalMsg || type == QtFatalMsg) && previousHandler)
        previousHandler(type, context, message);
}

// The platforms Qt tries in order: the user's choice where it works, else
// offscreen, which needs no display and draws the same PDF.
QByteArray platformList() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty())
        return "offscreen";
    for (const QByteArray &name : chosen.split(';')) {
        if (name == "offscreen" || name.startsWith("offscreen:"))
            return chosen;
    }
    return chosen + ";offscreen";
}

} // namespace

struct ReportApplication::Owned {
    // QGuiApplication keeps references to both for its lifetime.
    int argc = 1;
    char name[12] = "karvela-cli";
    char *argv[2] = {name, nullptr};
    QGuiApplication application{argc, argv};
};

ReportApplication::ReportApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    qputenv("QT_QPA_PLATFORM", platformList());
    previousHandler = qInstallMessageHandler(quietHandler);
    starting = true;
    m_owned = std::make_unique<Owned>();
    starting = false;
}

ReportApplication::~ReportApplication() {
    if (!m_owned)
        return;
    m_owned.reset();
    qInstallMessageHandler(previousHandler);
}

} // namespace karvela
