// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
class QToolButton;
class QWidget;

namespace karvela {

// The files recently opened for one purpose (a key such as
// "calibration/counts", "assessment/cases" or "curves"), most recent first,
// at most eight, each once. Kept across runs in the program's settings;
// files that no longer exist are dropped when the list is read.
class RecentFiles : public QObject {
    Q_OBJECT

public:
    static constexpr int MaximumFiles = 8;

    RecentFiles(QString key, QObject *parent);
    ~RecentFiles() override;

    // The files that still exist, most recent first.
    QStringList files() const;
    // Puts a file at the top of the list (it was just opened or saved).
    void add(const QString &path);
    void clear();

    // The list as a menu, rebuilt whenever it is shown or changed: the file
    // names, their full paths as tooltips; "No recent files" (disabled) when
    // the list is empty; "Clear List".
    QMenu *menu();
    // A small tool button that pops the menu up, for beside an Open button.
    QToolButton *createButton(QWidget *parent);

Q_SIGNALS:
    // A file the user picked from the menu.
    void chosen(const QString &path);

private:
    QStringList stored() const;
    void store(const QStringList &paths) const;
    void rebuildMenu();

    QString m_key;
    std::unique_ptr<QMenu> m_menu;
};

} // namespace karvela
