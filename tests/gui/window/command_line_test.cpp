// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: what it prints and how it ends for --help,
// --version and mistakes, and a curve file named on it opened in the
// Calibration window as "Open Curve..." opens one.
#include "scratch_files.h"
#include "window_fixture.h"

#include "core/calibration/counts_csv.h"
#include "core/calibration/curve_file.h"
#include "core/calibration/curve_fit.h"
#include "core/messages/messages.h"
#include "gui/calibration/calibration_window.h"
#include "gui/window/command_line.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <vector>

using namespace karvela;
using namespace karvela::test;

namespace {

const std::string Usage = "Usage: karvela [FILE.kvcurve]\n"
                          "\n"
                          "Karvela estimates the dose of ionising radiation a person received "
                          "from the\n"
                          "chromosome aberrations scored in that person's blood cells.\n"
                          "\n"
                          "Arguments:\n"
                          "  FILE.kvcurve   open this calibration curve file in the Calibration "
                          "window\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     show this help and exit\n"
                          "  --version      show the version and exit\n";
const std::string TryHelp = "Try 'karvela --help'.\n";

struct ArgumentCase {
    std::vector<const char *> arguments; // after the program's name
    bool exit;
    int exitCode;
    std::string out, err;
    const char *curveFile; // when the program goes on
};

} // namespace

TEST(CommandLine, ReadsHelpVersionOneFileAndPassesQtsOptionsBy) {
    const ArgumentCase cases[] = {
        {{}, false, 0, "", "", nullptr},
        {{"lab.kvcurve"}, false, 0, "", "", "lab.kvcurve"},
        {{"/data/lab 2.kvcurve"}, false, 0, "", "", "/data/lab 2.kvcurve"},
        {{"--help"}, true, 0, Usage, "", nullptr},
        {{"-h"}, true, 0, Usage, "", nullptr},
        {{"--version"}, true, 0, "karvela 1.0\n", "", nullptr},
        // Help wins over a file and over what follows it.
        {{"a.kvcurve", "b.kvcurve", "--help"}, true, 0, Usage, "", nullptr},
        {{"--version", "--bogus"}, true, 0, "karvela 1.0\n", "", nullptr},
        {{"--bogus"}, true, 2, "", "karvela: unknown option '--bogus'\n" + TryHelp, nullptr},
        {{"-x", "lab.kvcurve"}, true, 2, "", "karvela: unknown option '-x'\n" + TryHelp, nullptr},
        // Only what the usage shows: no single-dash long forms, no "=value".
        {{"-help"}, true, 2, "", "karvela: unknown option '-help'\n" + TryHelp, nullptr},
        {{"-version"}, true, 2, "", "karvela: unknown option '-version'\n" + TryHelp, nullptr},
        {{"--help=all"}, true, 2, "", "karvela: unknown option '--help=all'\n" + TryHelp, nullptr},
        {{"a.kvcurve", "b.kvcurve"},
         true,
         2,
         "",
         "karvela: one curve file at most\n" + TryHelp,
         nullptr},
        // "--" ends the options: a name that starts with '-' is a file.
        {{"--", "-lab.kvcurve"}, false, 0, "", "", "-lab.kvcurve"},
        {{"--", "--help"}, false, 0, "", "", "--help"},
        {{"--", "a.kvcurve", "b.kvcurve"},
         true,
         2,
         "",
         "karvela: one curve file at most\n" + TryHelp,
         nullptr},
        {{"-"}, false, 0, "", "", "-"},
        // Qt's own options, with their values, are left for QApplication.
        {{"-platform", "offscreen", "lab.kvcurve"}, false, 0, "", "", "lab.kvcurve"},
        {{"--platform", "offscreen"}, false, 0, "", "", nullptr},
        {{"-style", "fusion", "-reverse", "-style=windows", "lab.kvcurve"},
         false,
         0,
         "",
         "",
         "lab.kvcurve"},
        {{"-platform", "offscreen", "--version"}, true, 0, "karvela 1.0\n", "", nullptr},
        {{"-platform", "offscreen", "--nope"},
         true,
         2,
         "",
         "karvela: unknown option '--nope'\n" + TryHelp,
         nullptr},
    };
    for (const ArgumentCase &c : cases) {
        std::vector<const char *> argv{"karvela"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string shown;
        for (const char *a : c.arguments)
            shown += std::string(" ") + a;
        SCOPED_TRACE("karvela" + shown);

        const CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.exit, c.exit);
        EXPECT_EQ(line.exitCode, c.exitCode);
        EXPECT_EQ(line.out, c.out);
        EXPECT_EQ(line.err, c.err);
        if (c.curveFile)
            EXPECT_STREQ(line.curveFile, c.curveFile);
        else
            EXPECT_EQ(line.curveFile, nullptr);
    }
}

namespace {

// The main window with a curve file of the reference counts' fit beside it.
class CurveArgument : public WindowTest {
protected:
    CurveArgument() {
        std::ifstream in(KARVELA_SOURCE_DIR "/examples/barquinero-1995-co60.csv");
        std::stringstream text;
        text << in.rdbuf();
        const auto counts = readCountsCsv(text.str(), "barquinero-1995-co60.csv");
        const auto fit = fitCurve(counts.value().points, {});
        m_curve = fit.value().curve;
        write(QStringLiteral("lab.kvcurve"), QByteArray::fromStdString(writeCurveJson(m_curve)));
    }

    QString write(const QString &name, const QByteArray &contents) {
        return writeScratchFile(m_dir, name, contents);
    }

    TCalibrationWindow *calibration() {
        return form().findChild<TCalibrationWindow *>(QStringLiteral("CalibrationWindow"));
    }

    // The main window takes clicks and computes.
    void expectTheMainWindowUsable() {
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(form().isVisible() && form().isEnabled());
        desktop().messages.clear();
        dicentricPage().Button1dic->click();
        EXPECT_TRUE(desktop().messages.empty())
            << desktop().texts().join(QLatin1Char('|')).toStdString();
        EXPECT_NE(dicentricPage().state.DoseDic, 0);
    }

    QTemporaryDir m_dir;
    CalibrationCurve m_curve;
};

// Runs a test from another working directory and goes back after it.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const QString &path) : m_previous(QDir::currentPath()) {
        EXPECT_TRUE(QDir::setCurrent(path));
    }
    ~WorkingDirectory() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

} // namespace

TEST_F(CurveArgument, WithoutAnArgumentNoCalibrationWindowIsMade) {
    EXPECT_EQ(calibration(), nullptr);
    for (const QWidget *w : QApplication::topLevelWidgets())
        EXPECT_TRUE(w == &form() || !w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(desktop().messages.empty());
}

// The file named relative to the working directory, shown as "Open Curve..."
// shows it: the points in the table, the coefficients in the results, the
// curve kept for the other windows; no dialog is asked.
TEST_F(CurveArgument, OpensTheCurveInTheOneCalibrationWindow) {
    {
        WorkingDirectory in(m_dir.path());
        form().openCalibrationCurve(QStringLiteral("lab.kvcurve"));
    }
    TCalibrationWindow *window = calibration();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(desktop().messages.empty())
        << desktop().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(desktop().dialogsShown.empty());
    ASSERT_TRUE(window->curve().has_value());
    EXPECT_EQ(*window->curve(), m_curve);
    EXPECT_EQ(window->pointsModel()->rowCount(), 11);
    const QString results = window->ResultsText->toPlainText();
    for (const auto &[name, index] :
         {std::pair{"C = ", CoefficientC}, std::pair{"\u03b1 = ", CoefficientAlpha},
          std::pair{"\u03b2 = ", CoefficientBeta}})
        EXPECT_TRUE(results.contains(QString::fromUtf8(name) +
                                     QString::number(m_curve.coefficients[index], 'g', 6)))
            << name << " in " << results.toStdString();

    // The same text as "Open Curve..." of that file, in the same window.
    window->PointsTable->setCurrentIndex(window->pointsModel()->index(0, 0));
    window->RemoveRowClick();
    ASSERT_FALSE(window->curve().has_value());
    desktop().questionAnswers.push_back(1); // the removed row: discarded
    desktop().fileAnswers.push_back(m_dir.filePath(QStringLiteral("lab.kvcurve")));
    window->OpenCurveClick();
    EXPECT_EQ(window->ResultsText->toPlainText(), results);

    // The menu command afterwards brings the same window back.
    form().MenuCalibrationCurve->trigger();
    EXPECT_EQ(form().findChildren<TCalibrationWindow *>().size(), 1);
    expectTheMainWindowUsable();
}

// A missing file and a file that is no curve: the message "Open Curve..."
// gives for the same file, over an empty Calibration window, and the main
// window goes on.
TEST_F(CurveArgument, AFileItCannotUseIsReportedAndTheWindowsStayUsable) {
    const QString missing = m_dir.filePath(QStringLiteral("gone.kvcurve"));
    const QString notACurve = write(QStringLiteral("counts.kvcurve"), "D,N,X\n0,1000,2\n");
    const QString empty = write(QStringLiteral("empty.kvcurve"), "");
    for (const QString &path : {missing, notACurve, empty, m_dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        desktop().messages.clear();
        form().openCalibrationCurve(path);
        ASSERT_EQ(desktop().messages.size(), 1u);
        const FakePlatform::Message fromArgument = desktop().messages[0];
        EXPECT_EQ(fromArgument.kind, FakePlatform::Message::Kind::Error);
        EXPECT_EQ(fromArgument.caption, QString::fromUtf8(messages::ErrorCaption));
        if (path == missing) {
            EXPECT_EQ(fromArgument.text, QString::fromUtf8(messages::CannotReadFile) + missing +
                                             QStringLiteral(": No such file or directory"));
        }
        TCalibrationWindow *window = calibration();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->curve().has_value());
        EXPECT_TRUE(window->ResultsText->toPlainText().isEmpty());

        desktop().messages.clear();
        desktop().fileAnswers.push_back(path);
        window->OpenCurveClick();
        EXPECT_EQ(desktop().messages, std::vector{fromArgument});
    }
    expectTheMainWindowUsable();

    // The window still opens a good curve afterwards.
    desktop().fileAnswers.push_back(m_dir.filePath(QStringLiteral("lab.kvcurve")));
    calibration()->OpenCurveClick();
    ASSERT_TRUE(calibration()->curve().has_value());
    EXPECT_EQ(*calibration()->curve(), m_curve);
}
