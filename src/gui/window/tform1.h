// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Karvela's main window: the frame around the three analysis pages.
//
// How the code fits together: everything the program decides (decimal text,
// key filters and field validation, yields and doses, what "Calculate" and
// "Plotting..." do on each page, chromosome fractions, plot geometry, the
// configuration file, the messages) lives in pure C++ in src/core, the
// karvela_core library, which knows nothing of Qt. The window, in src/gui, is
// the glue, in layers that include downwards only:
//   window/   this frame: menu and commands, page control, About box, the
//             shared context menu, start-up, the report of the page in front;
//   pages/    one class per page, owning its controls, state and handlers,
//             which read the controls, call the core's decision and apply
//             what it returns;
//   calibration/  the Calibration window, beside the pages;
//   assessment/   the Case Assessment window, beside them too;
//   interlab/     the Interlaboratory Comparison window, beside them;
//   entry/, results/, plot/, config/, about/  what the pages and the frame
//             share: key filters and validation, the result menu, plot
//             drawing and export, the configuration file, the About box;
//   chart/    the widget that shows a chart, painted by the one chart
//             painter of src/report (Qt Gui alone, library karvela_report,
//             which also writes the PDF reports and which the command line
//             uses too);
//   widgets/  the building blocks: designed panels, formula pictures,
//             result labels, the plot surface, colour buttons;
//   platform/ everything that would block or touch the desktop (message
//             boxes, dialogs, the clipboard, the browser, the locale's
//             notation), so the window can be driven by tests.
// The controls keep the names the whole team uses for them, and every
// control's objectName is that name.

#include "gui/platform/platform.h"

#include <QMainWindow>

#include <array>

class QAction;
class QCloseEvent;
class QMenu;
class QTabWidget;
class QWidget;
class TCalibrationWindow;
class TCaseAssessmentWindow;
class TInterlabWindow;
class TDicentricPage;
class TFishPage;
class TMultiPage;

namespace karvela {
class AnalysisPage;
class ResultLabel;
class ResultMenu;
} // namespace karvela

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Start-up: the default texts in the notation in effect, the long page
    // captions, and what each page sets up before it is first shown.
    void FormCreate();

    // The decimal separator in effect: '.' or ',' (any separator other than
    // '.' selects the comma notation).
    char decimalSeparator() const;
    // Rounds x to n decimals and writes it in the notation in effect.
    QString FormatData(double x, int n) const;
    // The text of a numeric result label: six decimals, notation in effect.
    QString ResultText(double x) const;

    TDicentricPage &dicentricPage() const { return *m_dicentric; }
    TFishPage &fishPage() const { return *m_fish; }
    TMultiPage &multiPage() const { return *m_multi; }
    karvela::ResultMenu &resultMenu() const { return *m_resultMenu; }

    // The 29 labels that show computed numbers, in page order.
    QList<karvela::ResultLabel *> resultLabels() const;

    QTabWidget *TabControl1 = nullptr;
    QWidget *TabSheet3 = nullptr; // dicentric analysis
    QWidget *TabSheet1 = nullptr; // single-colour FISH
    QWidget *TabSheet2 = nullptr; // multicolour FISH

    QMenu *MenuItem1 = nullptr; // File
    QAction *MenuItem3 = nullptr;
    QAction *MenuItem4 = nullptr;
    QAction *MenuItem6 = nullptr;
    QAction *MenuSaveReport = nullptr;
    QAction *MenuItem5 = nullptr;
    QMenu *MenuAnalysis = nullptr;
    QAction *MenuCalibrationCurve = nullptr;
    QAction *MenuCaseAssessment = nullptr;
    QAction *MenuInterlab = nullptr;
    QMenu *MenuItem2 = nullptr; // Help
    QAction *MenuItem7 = nullptr;
    QAction *MenuItem9 = nullptr;
    // The context menu of all result labels.
    QMenu *PopupMenu1 = nullptr;
    QAction *MenuItem8 = nullptr;

    karvela::FileDialogSetup OpenDialog1;
    karvela::FileDialogSetup SaveDialog1;
    karvela::FileDialogSetup SavePictureDialog1;
    karvela::FileDialogSetup SaveReportDialog;

public Q_SLOTS:
    void MenuItem3Click();
    void MenuItem4Click();
    void MenuItem5Click();
    void MenuItem6Click();
    // "Save Report As PDF...": the page in front as a report.
    void MenuSaveReportClick();
    void MenuItem7Click();
    void MenuItem8Click();
    void MenuItem9Click();
    // "Calibration Curve...": the one Calibration window, brought to the front.
    void MenuCalibrationCurveClick();
    // The Calibration window as "Calibration Curve..." opens it, with the curve
    // of that file opened in it as "Open Curve..." opens one; a relative name
    // is taken from the working directory. What the program's file argument does.
    void openCalibrationCurve(const QString &fileName);
    // "Case Assessment...": the one Case Assessment window, brought to the front.
    void MenuCaseAssessmentClick();
    // "Interlaboratory Comparison...": the one such window, brought to the front.
    void MenuInterlabClick();
    // A curve's coefficients into the fields of the page of that index.
    void useCoefficients(int page, double background, double alpha, double beta);

protected:
    // The Calibration window is asked first: typed dose points it would
    // lose are saved, discarded or keep the program open, as the user says.
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    std::array<karvela::AnalysisPage *, 3> pages() const;
    const karvela::AnalysisPage &pageInFront() const;

    karvela::ResultMenu *m_resultMenu = nullptr;
    TDicentricPage *m_dicentric = nullptr;
    TFishPage *m_fish = nullptr;
    TMultiPage *m_multi = nullptr;
    TCalibrationWindow *m_calibration = nullptr;
    TCaseAssessmentWindow *m_assessment = nullptr;
    TInterlabWindow *m_interlab = nullptr;
};
