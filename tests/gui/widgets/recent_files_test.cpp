// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/recent_files.h"

#include "scratch_files.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace karvela::test {
namespace {

// The settings go to the test's own scratch folder, never the user's.
class RecentFilesTest : public ::testing::Test {
protected:
    // QSettings::setPath acts on the whole process and Qt has no call that reads the current path
    // back, so the constructor works the old one out from a probe before it sets its own. The new
    // path must stand before a test builds its first RecentFiles, because QSettings objects that
    // already exist keep the path they were made with.
    RecentFilesTest() {
        const QString probe = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                        QStringLiteral("probe"), QStringLiteral("probe"))
                                  .fileName();
        // The probe's file lies at root/probe/probe.conf: the inner path() drops the file name and
        // the outer one the organization's folder, which leaves the root that setPath takes.
        m_previousPath = QFileInfo(QFileInfo(probe).path()).path();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_scratch.filePath(QStringLiteral("config")));
    }
    // The destructor's body runs before the members go, so the old path is back in force before
    // m_scratch removes the folder that the settings were written to.
    ~RecentFilesTest() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_previousPath);
    }

    // The files have to exist on disk, since the list drops entries whose file is gone; a made-up
    // path would not do for these tests.
    QString file(const QString &name) {
        return writeScratchFile(m_scratch, name, QByteArrayLiteral("Dose,Cells\n"));
    }
    // Where the native format puts its file below the root set in the constructor: organization
    // folder, then application name. It has to agree with the "config" folder given to setPath
    // there.
    QString settingsFile() const {
        return m_scratch.filePath(QStringLiteral("config/karvela/karvela.conf"));
    }
    // The menu's entries as its user sees them, in order.
    static QStringList entries(QMenu *menu) {
        // Separators are left out, so a position in this list can differ from one in
        // menu->actions(), which counts them. Disabled entries get " (off)", so that one
        // comparison checks order, text and state.
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text() +
                             (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        }
        return texts;
    }
    // Emits the signal by hand, so that the menu refreshes itself without a popup being opened on
    // the screen.
    static void show(QMenu *menu) { Q_EMIT menu->aboutToShow(); }

    QTemporaryDir m_scratch;
    QString m_previousPath;
};

TEST_F(RecentFilesTest, MostRecentFirstEachOnceAtMostEight) {
    RecentFiles recent(QStringLiteral("calibration/counts"), nullptr);
    QStringList paths;
    for (int n = 1; n <= 10; ++n)
        paths << file(QStringLiteral("counts%1.csv").arg(n));
    for (const QString &path : paths)
        recent.add(path);
    // Ten files go in and eight stay: counts10.csv, which is paths[9], leads, and the two oldest,
    // paths[0] and paths[1], have fallen off the end.
    EXPECT_EQ(recent.files(), (QStringList{paths[9], paths[8], paths[7], paths[6], paths[5],
                                           paths[4], paths[3], paths[2]}));

    // Opened again, also by another spelling of its path: moved to the top, listed once.
    recent.add(paths[5]);
    recent.add(m_scratch.filePath(QStringLiteral("config/../counts4.csv")));
    // Both files were listed already, so the length stays eight. paths[5] went to the top first
    // and counts4.csv, which is paths[3], then went above it; the others keep their order.
    EXPECT_EQ(recent.files(), (QStringList{paths[3], paths[5], paths[9], paths[8], paths[7],
                                           paths[6], paths[4], paths[2]}));
}

TEST_F(RecentFilesTest, KeptAcrossRunsForEachPurposeApart) {
    const QString counts = file(QStringLiteral("counts.csv"));
    const QString cases = file(QStringLiteral("cases.csv"));
    {
        RecentFiles calibration(QStringLiteral("calibration/counts"), nullptr);
        RecentFiles assessment(QStringLiteral("assessment/cases"), nullptr);
        calibration.add(counts);
        assessment.add(cases);
    }
    // Both lists are destroyed by now, so what the new objects below return can come only from the
    // stored settings.
    EXPECT_TRUE(QFile::exists(settingsFile()));
    RecentFiles again(QStringLiteral("calibration/counts"), nullptr);
    EXPECT_EQ(again.files(), QStringList{counts});
    EXPECT_EQ(RecentFiles(QStringLiteral("assessment/cases"), nullptr).files(), QStringList{cases});
    EXPECT_TRUE(RecentFiles(QStringLiteral("curves"), nullptr).files().isEmpty());
}

TEST_F(RecentFilesTest, FilesThatAreGoneAreDropped) {
    const QString kept = file(QStringLiteral("kept.csv"));
    const QString gone = file(QStringLiteral("gone.csv"));
    RecentFiles recent(QStringLiteral("curves"), nullptr);
    recent.add(kept);
    recent.add(gone);
    QMenu *menu = recent.menu();
    EXPECT_EQ(entries(menu), (QStringList{QStringLiteral("gone.csv"), QStringLiteral("kept.csv"),
                                          QStringLiteral("Clear List")}));

    // Deleting a file tells the menu nothing; the entry goes when the menu is about to be shown.
    ASSERT_TRUE(QFile::remove(gone));
    show(menu);
    EXPECT_EQ(entries(menu),
              (QStringList{QStringLiteral("kept.csv"), QStringLiteral("Clear List")}));
    // And from the stored list, so that the next run does not list it either.
    QSettings settings(settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("RecentFiles/curves")).toStringList(),
              QStringList{kept});
}

TEST_F(RecentFilesTest, MenuNamesTheFilesAndSaysWhichWasChosen) {
    RecentFiles recent(QStringLiteral("assessment/cases"), nullptr);
    QSignalSpy chosen(&recent, &RecentFiles::chosen);
    QMenu *menu = recent.menu();
    EXPECT_EQ(entries(menu), (QStringList{QStringLiteral("No recent files (off)"),
                                          QStringLiteral("Clear List (off)")}));

    const QString first = file(QStringLiteral("Smith & Jones.csv"));
    const QString second = file(QStringLiteral("second.txt"));
    recent.add(first);
    recent.add(second);
    // Kept up to date without being shown again.
    ASSERT_EQ(entries(menu),
              (QStringList{QStringLiteral("second.txt"), QStringLiteral("Smith && Jones.csv"),
                           QStringLiteral("Clear List")}));
    // The entry's text doubles the ampersand, because a single one would mark a shortcut letter;
    // the tool tip holds the plain path. Index 1 is the first file, as the second was added after
    // it.
    EXPECT_EQ(menu->actions()[1]->toolTip(), QDir::toNativeSeparators(first));

    menu->actions()[1]->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.front().front().toString(), first);
    // The window opens it and puts it on top, from within the entry's own signal.
    recent.add(chosen.front().front().toString());
    // The test runs no event loop, so deletions postponed with deleteLater are carried out here by
    // hand before the menu is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(entries(menu).front(), QStringLiteral("Smith && Jones.csv"));

    menu->actions().back()->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(recent.files().isEmpty());
    EXPECT_EQ(entries(menu), (QStringList{QStringLiteral("No recent files (off)"),
                                          QStringLiteral("Clear List (off)")}));

    // The button has no parent, so the test deletes it. It shares the list's one menu and has to
    // go before the list does.
    QToolButton *button = recent.createButton(nullptr);
    EXPECT_EQ(button->menu(), menu);
    delete button;
}

} // namespace
} // namespace karvela::test
