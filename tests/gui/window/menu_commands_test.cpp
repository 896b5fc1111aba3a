// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the main menu and the result labels' context menu: copy,
// configuration file, help and About.
#include "window_fixture.h"
#include "write_failure.h"

#include "gui/about/tform2.h"
#include "gui/platform/desktop_platform.h"
#include "gui/widgets/result_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace karvela;
using namespace karvela::test;

namespace {

// Drives the menu commands through the fixture's fake desktop: the answer of a file dialog is
// queued in fileAnswers before a command runs, and what the command showed is read afterwards from
// messages, dialogsShown, clipboard and started. The configuration tests also look at the disk and
// the FISH page's state: a failed save must leave the old bytes and no extra entry, a refused load
// must leave the values as they were. One test uses the real DesktopPlatform and Qt's clipboard
// instead.
QByteArray contentsOf(const QString &fileName) {
    QFile file(fileName);
    // A file that cannot be opened reads like an empty one; a test that must tell the two apart
    // needs a check of its own.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper: the failure is recorded, but the calling test runs on. The
// bytes are flushed when the QFile is destroyed, so they can be read as soon as the call returns.
void writeFile(const QString &fileName, const QByteArray &bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden entries are listed too, so a temporary file with a leading dot left beside a saved file
// shows up.
QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class CopyCommand : public WindowInBothNotations {
protected:
    // What a right-click does: the label's handler, then the menu.
    void openMenuOn(ResultLabel *label) {
        // The signal is emitted by hand and the menu is expected on the very next line, with no
        // event loop in between. Hiding the menu afterwards leaves just the remembered label, from
        // which MenuItem8 copies.
        Q_EMIT label->customContextMenuRequested(QPoint(2, 2));
        EXPECT_TRUE(form().PopupMenu1->isVisible());
        form().PopupMenu1->hide();
    }
};
INSTANTIATE_TEST_SUITE_P(Window, CopyCommand, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

TEST_P(CopyCommand, CopiesTheTextOfTheLabelTheMenuWasOpenedOn) {
    // No label was right-clicked yet, so the command has no source and must leave the clipboard
    // empty.
    form().MenuItem8->trigger();
    EXPECT_TRUE(desktop().clipboard.isEmpty());

    openMenuOn(dicentricPage().LabelD2dic);
    EXPECT_EQ(form().resultMenu().SelectedLabelName, QStringLiteral("LabelD2dic"));
    form().MenuItem8->trigger();
    EXPECT_EQ(desktop().clipboard, QStringLiteral("0"));

    // A calculation has to come first: the check for a decimal separator further down could not
    // pass on a label that still reads a plain "0".
    QTest::mouseClick(fishPage().Button1, Qt::LeftButton);
    // Opened on one label and dismissed, then on another: the second is copied.
    openMenuOn(dicentricPage().LabelFgDic);
    openMenuOn(fishPage().LabelD2);
    form().MenuItem8->trigger();
    EXPECT_EQ(desktop().clipboard, fishPage().LabelD2->text());
    EXPECT_TRUE(desktop().clipboard.contains(inNotation(QStringLiteral("."))));

    for (ResultLabel *label : form().resultLabels()) {
        openMenuOn(label);
        form().MenuItem8->trigger();
        EXPECT_EQ(desktop().clipboard, label->text()) << label->objectName().toStdString();
    }
}

TEST(DesktopClipboard, TheCopyGoesToTheClipboardNotTheSelection) {
    DesktopPlatform desktop;
    // The text put there first makes a mix-up visible: a copy that went to the mouse selection
    // alone would leave "before" in the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"), QClipboard::Clipboard);
    desktop.setClipboardText(QStringLiteral("3.180000"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard),
              QStringLiteral("3.180000"));
}

class ConfigCommands : public WindowInBothNotations {
protected:
    // A fresh folder for each test, removed with the fixture. path() joins names without creating
    // anything, so a name below "missing-folder" stays unreachable.
    QTemporaryDir folder;
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
};
INSTANTIATE_TEST_SUITE_P(Window, ConfigCommands, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

TEST_P(ConfigCommands, SaveWritesTheLastCalculationOfTheFishPage) {
    fishPage().CheckBoxA->setChecked(true);
    QTest::mouseClick(fishPage().Button1, Qt::LeftButton);
    form().TabControl1->setCurrentWidget(form().TabSheet1);
    // The file already exists with other text, so the comparison of the whole contents fails if
    // the save appends or leaves an old tail behind.
    writeFile(path("saved.kvc"), "old contents");
    desktop().fileAnswers.push_back(path("saved.kvc"));
    form().MenuItem4Click();
    ASSERT_EQ(desktop().dialogsShown.size(), 1u);
    EXPECT_EQ(desktop().dialogsShown[0].objectName, QStringLiteral("SaveDialog1"));
    // An empty comment line, the aberrations, the cells, then beta, alpha and A. 0.04925 becomes
    // 4.92500000000000E-002 after one leading blank, with a decimal point in the comma notation as
    // well.
    EXPECT_EQ(contentsOf(path("saved.kvc")),
              QByteArray("\n20\n100\n 4.92500000000000E-002\n 1.64500000000000E-002\n"
                         " 0.00000000000000E+000\n"));
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_P(ConfigCommands, SaveDoesNothingOnTheOtherPages) {
    // No file answer is queued: on these pages the command has to stop before it opens a dialog.
    for (QWidget *page : {form().TabSheet3, form().TabSheet2}) {
        form().TabControl1->setCurrentWidget(page);
        form().MenuItem4Click();
    }
    EXPECT_TRUE(desktop().dialogsShown.empty());
}

TEST_P(ConfigCommands, AFailedSaveSaysSoAndLeavesNoFile) {
    form().TabControl1->setCurrentWidget(form().TabSheet1);
    const QString target = path("missing-folder/saved.kvc");
    desktop().fileAnswers.push_back(target);
    form().MenuItem4Click();
    EXPECT_EQ(desktop().texts(), QStringList{QStringLiteral("Cannot save file ") + target});
    EXPECT_EQ(desktop().messages[0].kind, FakePlatform::Message::Kind::Error);
    EXPECT_FALSE(QFile::exists(target));
}

// The file system refuses the first write, or one part way: the old file
// stays whole and nothing is left beside it.
TEST_P(ConfigCommands, ASaveRefusedPartWayKeepsTheOldFile) {
    form().TabControl1->setCurrentWidget(form().TabSheet1);
    const QString target = path("saved.kvc");
    writeFile(target, "old contents");
    // A limit of 0 refuses the first byte. A limit of 10 lets the write begin, but a single number
    // line of the file is already longer than that.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{10}}) {
        SCOPED_TRACE(testing::Message() << "files limited to " << limit << " bytes");
        desktop().messages.clear();
        desktop().fileAnswers.push_back(target);
        {
            // The inner block ties the limit to the command alone, so that the checks after it run
            // without one.
            const FileSizeLimit limited(limit);
            ASSERT_TRUE(limited.active());
            form().MenuItem4Click();
        }
        EXPECT_EQ(desktop().texts(), QStringList{QStringLiteral("Cannot save file ") + target});
        EXPECT_EQ(contentsOf(target), QByteArray("old contents"));
        EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("saved.kvc")});
    }
}

TEST_P(ConfigCommands, ASaveOnAFullDiskKeepsTheOldFile) {
    SmallDisk disk(path("disk"));
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    // A folder of its own keeps whatever else lies on the small disk, such as the filler, out of
    // the listing compared at the end. The old file is written before the disk is filled, while
    // there is still room for it.
    const QString configFolder = path("disk/config");
    ASSERT_TRUE(QDir().mkdir(configFolder));
    const QString target = configFolder + QStringLiteral("/saved.kvc");
    writeFile(target, "old contents");
    ASSERT_TRUE(disk.fill(QStringLiteral("filler")));

    form().TabControl1->setCurrentWidget(form().TabSheet1);
    desktop().fileAnswers.push_back(target);
    form().MenuItem4Click();
    EXPECT_EQ(desktop().texts(), QStringList{QStringLiteral("Cannot save file ") + target});
    EXPECT_EQ(contentsOf(target), QByteArray("old contents"));
    EXPECT_EQ(entries(configFolder), QStringList{QStringLiteral("saved.kvc")});
}

TEST_P(ConfigCommands, LoadReplacesTheStateOnlyFromAGoodFile) {
    // Plain decimals and the exponent form stand side by side, and the first line is free text
    // that must not be taken for a value.
    writeFile(path("good.kvc"), "comment\n7\n250\n0.05\n 2.00000000000000E-002\n0.001\n");
    desktop().fileAnswers.push_back(path("good.kvc"));
    form().MenuItem3Click();
    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_EQ(fishPage().state.Aberrations, 7);
    EXPECT_EQ(fishPage().state.Cells, 250);
    EXPECT_EQ(fishPage().state.Beta, 0.05);
    EXPECT_EQ(fishPage().state.Alpha, 0.02);
    EXPECT_EQ(fishPage().state.A, 0.001);
    // Nothing on the screen changes.
    EXPECT_EQ(fishPage().Edit1->text(), QStringLiteral("20"));

    // The first file has a word in beta's place, the second ends after beta, the third is never
    // written. Both written files begin with 1 and 2, so a load that stored values while still
    // reading would show 1 aberration instead of 7.
    for (const char *bad : {"word.kvc", "short.kvc", "absent.kvc"}) {
        if (QByteArray(bad) == "word.kvc")
            writeFile(path(bad), "\n1\n2\nbeta\n0.1\n0.2\n");
        if (QByteArray(bad) == "short.kvc")
            writeFile(path(bad), "\n1\n2\n0.3\n");
        desktop().messages.clear();
        desktop().fileAnswers.push_back(path(bad));
        form().MenuItem3Click();
        EXPECT_EQ(desktop().texts(), QStringList{QStringLiteral("Cannot Load file ") + path(bad)})
            << bad;
        EXPECT_EQ(fishPage().state.Aberrations, 7) << bad;
        EXPECT_EQ(fishPage().state.Cells, 250) << bad;
        EXPECT_EQ(fishPage().state.Beta, 0.05) << bad;
    }

    desktop().messages.clear();
    // An empty answer is a cancelled dialog, which is no failure and must raise no message.
    desktop().fileAnswers.push_back(std::nullopt);
    form().MenuItem3Click();
    EXPECT_TRUE(desktop().messages.empty());
}

// A FIFO would hold the load until something writes into it, freezing the
// window; a folder or a device is no configuration file either. Each load
// returns at once with the message and changes nothing. Should the load wait
// after all, a helper thread gives it a good file after a few seconds, so the
// test fails on the changed values instead of hanging.
TEST_P(ConfigCommands, LoadRefusesAnythingButARegularFileWithoutWaiting) {
    const QString fifo = path("fifo.kvc");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(path("folder.kvc")));
    // These values differ from the 1, 2, 0.1, 0.2 and 0.3 that the helper thread would feed in, so
    // a load that waited and then succeeded cannot pass unnoticed.
    fishPage().state.Aberrations = 7;
    fishPage().state.Cells = 250;
    fishPage().state.Beta = 0.05;
    fishPage().state.Alpha = 0.02;
    fishPage().state.A = 0.001;

    for (const QString &special : {fifo, path("folder.kvc"), QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(special.toStdString());
        desktop().messages.clear();
        desktop().fileAnswers.push_back(special);
        std::atomic<bool> returned = false;
        std::thread writer([&] {
            // 100 naps of 50 ms make about five seconds, cut short once the load has returned.
            for (int i = 0; i < 100 && !returned; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (returned)
                return;
            // Succeeds only while a reader waits in the FIFO.
            const int fd = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                const char good[] = "\n1\n2\n0.1\n0.2\n0.3\n";
                // The size is taken less one so that the terminating zero of the literal does not
                // go into the FIFO.
                EXPECT_EQ(write(fd, good, sizeof good - 1), ssize_t{sizeof good - 1});
                close(fd);
            }
        });
        form().MenuItem3Click();
        // Set before join(), otherwise the helper would sleep out its five seconds in each round.
        returned = true;
        writer.join();
        EXPECT_EQ(desktop().texts(), QStringList{QStringLiteral("Cannot Load file ") + special});
        EXPECT_EQ(fishPage().state.Aberrations, 7);
        EXPECT_EQ(fishPage().state.Cells, 250);
        EXPECT_EQ(fishPage().state.Beta, 0.05);
        EXPECT_EQ(fishPage().state.Alpha, 0.02);
        EXPECT_EQ(fishPage().state.A, 0.001);
    }
}

TEST_F(WindowTest, ViewHelpStartsTheBrowserOnTheEnglishPage) {
    // "%s" is the place of the page in the browser's command; the single argument started with
    // must be the page itself.
    desktop().browser = {QStringLiteral("/usr/bin/xdg-open"), QStringLiteral("%s")};
    form().MenuItem7->trigger();
    ASSERT_EQ(desktop().started.size(), 1u);
    EXPECT_EQ(desktop().started[0].program, QStringLiteral("/usr/bin/xdg-open"));
    ASSERT_EQ(desktop().started[0].arguments.size(), 1);
    EXPECT_TRUE(desktop().started[0].arguments[0].endsWith(
        QStringLiteral("/programs/tarnlib/karvela/indexe.html")));
}

TEST_F(WindowTest, AboutShowsOneBoxThatCloseHides) {
    // The box is found before it was ever opened and the pointer is used again after Close, so
    // closing must hide the form and not delete it.
    auto *about = form().findChild<TForm2 *>(QStringLiteral("Form2"));
    ASSERT_NE(about, nullptr);
    form().MenuItem9->trigger();
    form().MenuItem9->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(form().findChildren<TForm2 *>().size(), 1);
    auto *close = about->findChild<QPushButton *>(QStringLiteral("Button1"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(form().isVisible());
    form().MenuItem9->trigger();
    EXPECT_TRUE(about->isVisible());
}
