// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/report/report_application.h"

#include <QGuiApplication>

namespace karvela {

namespace {

QtMessageHandler previousHandler = nullptr;

// The command line's standard error is for its own messages; Qt's notes
// about its environment (no XDG_RUNTIME_DIR, a font it stood in for) are no
// concern of the user there. Critical and fatal ones still go through.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && previousHandler)
        previousHandler(type, context, message);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(quietHandler);
    m_owned = std::make_unique<Owned>();
}

ReportApplication::~ReportApplication() {
    if (!m_owned)
        return;
    m_owned.reset();
    qInstallMessageHandler(previousHandler);
}

} // namespace karvela
