// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/platform/platform.h"

namespace karvela {

// The real desktop: Qt's message boxes and dialogs, the system clipboard and
// detached processes.
class DesktopPlatform : public Platform {
public:
    void showWarning(QWidget *parent, const QString &text) override;
    void showError(QWidget *parent, const QString &caption, const QString &text) override;
    std::optional<QString> chooseFile(QWidget *parent, const FileDialogSetup &dialog) override;
    int ask(QWidget *parent, const QString &caption, const QString &text,
            const QStringList &answers) override;
    std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial) override;
    void setClipboardText(const QString &text) override;
    BrowserCommand defaultBrowser() override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

// The Qt name filters of a dialog's stored filter text.
QStringList qtNameFilters(const QString &filter);

} // namespace karvela
