// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/recent_files.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QToolButton>

#include <utility>

namespace karvela {

namespace {

QString text(const char *source) {
    return QCoreApplication::translate("karvela::RecentFiles", source);
}

// The program's own settings file, named alike whatever the application
// object was told, so that the list is found again in the next run.
QSettings programSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("karvela"),
                     QStringLiteral("karvela"));
}

QString settingsKey(const QString &key) {
    return QStringLiteral("RecentFiles/") + key;
}

// One spelling per file, so that the same file opened by two paths is listed once.
QString normalised(const QString &path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentFiles::RecentFiles(QString key, QObject *parent) : QObject(parent), m_key(std::move(key)) {}

RecentFiles::~RecentFiles() = default;

QStringList RecentFiles::stored() const {
    return programSettings().value(settingsKey(m_key)).toStringList();
}

void RecentFiles::store(const QStringList &paths) const {
    QSettings settings = programSettings();
    if (paths.isEmpty())
        settings.remove(settingsKey(m_key));
    else
        settings.setValue(settingsKey(m_key), paths);
}

QStringList RecentFiles::files() const {
    const QStringList paths = stored();
    QStringList existing;
    for (const QString &path : paths) {
        if (QFileInfo(path).isFile() && !existing.contains(path))
            existing << path;
    }
    if (existing != paths)
        store(existing);
    return existing;
}

void RecentFiles::add(const QString &path) {
    if (path.isEmpty())
        return;
    const QString file = normalised(path);
    QStringList paths = stored();
    paths.removeAll(file);
    paths.prepend(file);
    while (paths.size() > MaximumFiles)
        paths.removeLast();
    store(paths);
    if (m_menu)
        rebuildMenu();
}

void RecentFiles::clear() {
    store({});
    if (m_menu)
        rebuildMenu();
}

QMenu *RecentFiles::menu() {
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>();
        m_menu->setToolTipsVisible(true);
        connect(m_menu.get(), &QMenu::aboutToShow, this, &RecentFiles::rebuildMenu);
        rebuildMenu();
    }
    return m_menu.get();
}

QToolButton *RecentFiles::createButton(QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("recentFilesButton"));
    button->setArrowType(Qt::DownArrow);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolTip(text("Recent files"));
    button->setAccessibleName(text("Recent files"));
    button->setMenu(menu());
    return button;
}

void RecentFiles::rebuildMenu() {
    QMenu *list = m_menu.get();
    // Later, not now: the entry that was just chosen may be the one still
    // delivering its signal.
    const QList<QAction *> old = list->actions();
    for (QAction *action : old) {
        list->removeAction(action);
        action->deleteLater();
    }
    const QStringList paths = files();
    if (paths.isEmpty()) {
        list->addAction(text("No recent files"))->setEnabled(false);
    } else {
        for (const QString &path : paths) {
            QString name = QFileInfo(path).fileName();
            // A "&" in a file name is a letter, not a menu accelerator.
            name.replace(QStringLiteral("&"), QStringLiteral("&&"));
            QAction *entry = list->addAction(name);
            entry->setToolTip(QDir::toNativeSeparators(path));
            entry->setData(path);
            connect(entry, &QAction::triggered, this, [this, path] { Q_EMIT chosen(path); });
        }
    }
    list->addSeparator();
    QAction *clearList = list->addAction(text("Clear List"));
    clearList->setEnabled(!paths.isEmpty());
    connect(clearList, &QAction::triggered, this, &RecentFiles::clear);
}

} // namespace karvela
