// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/platform/desktop_platform.h"

#include "core/dialogs/dialog_filter.h"
#include "core/messages/messages.h"
#include "gui/platform/browser_lookup.h"

#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace karvela {

// Implements the desktop side of Platform with Qt's modal dialogs, the clipboard and detached
// processes. The class holds no state: each box or dialog is built on the stack, run with exec(),
// and gone when the call returns. The choosers turn a cancelled dialog into an empty optional, so
// callers test the result before using it. File choosing also relies on qtNameFilters() to
// translate the stored filter text, and on showWarning() before it asks again.
void DesktopPlatform::showWarning(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(messages::WarningCaption), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

void DesktopPlatform::showError(QWidget *parent, const QString &caption, const QString &text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

int DesktopPlatform::ask(QWidget *parent, const QString &caption, const QString &text,
                         const QStringList &answers) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    // Kept in the order of answers, because Qt may arrange the buttons on screen by role; a
    // position in this list is the index returned. The box owns the buttons.
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        // With "Save", "Discard", "Cancel" the roles are accept, destructive, reject. A single
        // answer is tested as the first, so it gets the accept role.
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                             : i == answers.size() - 1
                                                 ? QMessageBox::RejectRole
                                                 : QMessageBox::DestructiveRole;
        buttons << box.addButton(answers[i], role);
    }
    // front() and back() need a non-empty list.
    if (!buttons.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.front()));
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    // A button not in the list counts as the last answer: with three answers, -1 becomes 2. With
    // no answers the result is -1.
    return static_cast<int>(chosen < 0 ? answers.size() - 1 : chosen);
}

QStringList qtNameFilters(const QString &filter) {
    QStringList filters;
    for (const FilterEntry &entry : parseDialogFilter(filter.toStdString()))
        filters << QString::fromStdString(qtNameFilter(entry));
    return filters;
}

std::optional<QString> DesktopPlatform::chooseFile(QWidget *parent, const FileDialogSetup &setup) {
    QFileDialog dialog(parent, setup.title);
    dialog.setObjectName(setup.objectName);
    const bool save = setup.kind == FileDialogSetup::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    // Qt's option is the negative of the setup's flag, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !setup.confirmOverwrite);
    dialog.setNameFilters(qtNameFilters(setup.filter));
    QString suffix = setup.defaultExtension;
    // ".kvc" becomes "kvc"; a suffix without the dot passes unchanged.
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!setup.initialFileName.isEmpty())
        dialog.selectFile(setup.initialFileName);
    // The same dialog object is run again after a missing folder, until a name passes the check or
    // the user cancels.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        // absoluteDir() is the folder that would hold the file, so the file itself need not exist.
        if (!setup.folderMustExist || QFileInfo(chosen).absoluteDir().exists())
            return chosen;
        showWarning(parent, QString::fromStdString(messages::folderMissing(
                                QDir::toNativeSeparators(chosen).toStdString())));
    }
}

std::optional<QColor> DesktopPlatform::chooseColour(QWidget *parent, const QColor &initial) {
    const QColor colour = QColorDialog::getColor(initial, parent);
    // getColor() reports a cancelled dialog as an invalid colour.
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

void DesktopPlatform::setClipboardText(const QString &text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

BrowserCommand DesktopPlatform::defaultBrowser() {
    return lookupDefaultBrowser();
}

bool DesktopPlatform::startDetached(const QString &program, const QStringList &arguments) {
    return QProcess::startDetached(program, arguments);
}

} // namespace karvela
