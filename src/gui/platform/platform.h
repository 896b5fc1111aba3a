// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The seam where the program meets the desktop: message boxes, file and colour
// dialogs, the clipboard and the web browser. The window code asks platform()
// for all of these, so tests can install a fake that answers dialogs and
// records messages instead of blocking on them.

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace karvela {

// How a file dialog looks and behaves; the window keeps one per dialog.
struct FileDialogSetup {
    enum class Kind { Open, Save };
    QString objectName;
    Kind kind = Kind::Open;
    QString title;
    // Stored as "Description|mask;mask|Description|mask".
    QString filter;
    // With its leading dot, e.g. ".kvc".
    QString defaultExtension;
    QString initialFileName;
    bool confirmOverwrite = false;
    bool folderMustExist = false;
};

// A dialog that opens a file; and one that saves a file into a folder that
// must exist, confirmed before it replaces one.
FileDialogSetup openFileDialog(QString objectName, QString title, QString filter,
                               QString defaultExtension);
FileDialogSetup saveFileDialog(QString objectName, QString title, QString filter,
                               QString defaultExtension);

// The dialog of every "Save Report As PDF...": a PDF file, confirmed before
// it replaces one.
FileDialogSetup reportDialog();

// What the desktop names as the web browser: the program and its parameter
// template, in which "%s" stands for the address.
struct BrowserCommand {
    QString program;
    QString parameters;
};

class Platform {
public:
    virtual ~Platform() = default;

    // A modal warning with a single OK button.
    virtual void showWarning(QWidget *parent, const QString &text) = 0;
    // A modal error box with a caption, an error icon and a single OK button.
    virtual void showError(QWidget *parent, const QString &caption, const QString &text) = 0;
    // A modal question with a button for each answer, the first the default;
    // the index of the answer chosen. Escape or closing the box answers the
    // last one, which should therefore be the answer that changes nothing
    // ("Cancel").
    virtual int ask(QWidget *parent, const QString &caption, const QString &text,
                    const QStringList &answers) = 0;
    // The file name the user confirmed, or nothing when the dialog was cancelled.
    virtual std::optional<QString> chooseFile(QWidget *parent, const FileDialogSetup &dialog) = 0;
    // The colour the user confirmed, or nothing when the dialog was cancelled.
    virtual std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial) = 0;
    // Replaces the desktop clipboard's text (not the primary selection).
    virtual void setClipboardText(const QString &text) = 0;
    virtual BrowserCommand defaultBrowser() = 0;
    // Starts a program without a shell and without waiting for it.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

// The platform in use; the desktop one unless a test installed another.
Platform &platform();
// Installs a platform and returns the one it replaces.
std::unique_ptr<Platform> installPlatform(std::unique_ptr<Platform> replacement);

} // namespace karvela
