// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Case Assessment window: a laboratory's cases, the curve to read doses
// off (a curve file, the Calibration window's fit, or typed coefficients), the
// assay and the exposure, and each case's dose by the methods chosen, with its
// curve chart and the triage chart of all cases. Not modal; the main window
// keeps one.
//
// Every number comes from assessCase() under one AssessmentPlan, as the
// command line's do. The plan is read from the controls on every change; a
// change of it recomputes every case off the GUI thread (AssessmentRunner),
// an edit of a case recomputes that case at once.
//
// One class over several files, each named for what it holds:
// case_assessment_window.cpp (making and wiring, the recomputation),
// case_assessment_controls.cpp (the controls and their layout),
// case_assessment_plan.cpp (the controls read into the plan),
// case_assessment_results.cpp (the results table, notes and charts),
// case_assessment_files.cpp (curve and cases files, the results CSV) and
// case_report_command.cpp (the PDF report).

#include "core/assessment/case_assessment.h"
#include "core/calibration/calibration_curve.h"
#include "core/chart/case_charts.h"
#include "core/common/expected.h"
#include "core/report/case_report.h"
#include "gui/assessment/held_result.h"
#include "gui/platform/platform.h"

#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QKeySequence;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTableView;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace karvela {
class AssessmentRunner;
class CasesModel;
class ChartView;
class RecentFiles;
class ReportDetailsBox;
class TableEditing;
} // namespace karvela

class TCaseAssessmentWindow : public QWidget {
    Q_OBJECT
public:
    // Asks for the Calibration window's current fit, if there is one.
    using CurveSource = std::function<std::optional<karvela::CalibrationCurve>()>;

    explicit TCaseAssessmentWindow(CurveSource calibrationFit, QWidget *parent = nullptr);
    ~TCaseAssessmentWindow() override;

    // The CurveSourceBox's items.
    enum CurveSourceIndex { CurveTyped = 0, CurveFromFile = 1, CurveFromCalibration = 2 };
    // The NeutronSourceBox's items.
    enum NeutronSourceIndex { NeutronTyped = 0, NeutronFromFile = 1 };

    karvela::CasesModel &cases() const { return *m_cases; }
    // Undo, redo, copy, paste and drops of the cases table.
    karvela::TableEditing &casesEditing() const { return *m_casesEditing; }
    karvela::RecentFiles &recentCases() const { return *m_recentCases; }
    karvela::RecentFiles &recentCurves() const { return *m_recentCurves; }
    // The plan the results are computed with, or why there is none.
    const std::optional<karvela::AssessmentPlan> &plan() const { return m_plan; }
    // A recomputation of all cases is on its way.
    bool recomputing() const;
    // Waits (running the event loop) until no recomputation is on its way, at
    // most timeoutMs; true when none is.
    bool waitForResults(int timeoutMs = 30000);
    // The case whose results are shown: the current row of the table.
    int selectedCase() const;
    void selectCase(int row);

    // The cases.
    QTableView *CasesTable = nullptr;
    QPushButton *ImportCasesButton = nullptr;
    QPushButton *SaveCasesButton = nullptr;
    // The cases files opened or saved lately.
    QToolButton *RecentCasesButton = nullptr;
    QPushButton *AddCaseButton = nullptr;
    QPushButton *RemoveCaseButton = nullptr;
    QSpinBox *HighestCountBox = nullptr;
    // The curve.
    QComboBox *CurveSourceBox = nullptr;
    QPushButton *OpenCurveButton = nullptr;
    // Takes the Calibration window's fit as it is now.
    QPushButton *TakeFitButton = nullptr;
    // The curve files opened lately.
    QToolButton *RecentCurvesButton = nullptr;
    QLineEdit *CoefficientCEdit = nullptr;
    QLineEdit *CoefficientAlphaEdit = nullptr;
    QLineEdit *CoefficientBetaEdit = nullptr;
    // C-C, C-alpha, C-beta, alpha-alpha, alpha-beta, beta-beta; all or none.
    std::array<QLineEdit *, 6> CovarianceEdits{};
    QLabel *CurveLabel = nullptr;
    QComboBox *ExposureBox = nullptr; // acute, protracted
    QLineEdit *TimeEdit = nullptr;
    QLineEdit *Time0Edit = nullptr;
    // The assay.
    QComboBox *AssayBox = nullptr;        // dicentrics, translocations
    QComboBox *GenomeFactorBox = nullptr; // painted chromosomes, fg typed
    QLineEdit *PaintEdit = nullptr;
    QComboBox *SexBox = nullptr; // female, male
    QLineEdit *FgEdit = nullptr;
    QLabel *GenomeFactorLabel = nullptr;
    QComboBox *BackgroundBox = nullptr; // by age (Sigurdson), typed count
    QLineEdit *AgeEdit = nullptr;
    QCheckBox *SmokerBox = nullptr;
    QComboBox *EthnicityBox = nullptr;
    QComboBox *RegionBox = nullptr;
    QLineEdit *BackgroundCountEdit = nullptr;
    // The controls of the curve, the assay and the methods, which scroll
    // when the window is too low for them.
    QScrollArea *InputsScroll = nullptr;
    // The methods. The primary method's dose stands for the case; the
    // methods ticked add rows to the results.
    QComboBox *PrimaryMethodBox = nullptr; // in the order of Method
    QCheckBox *NormalBox = nullptr;
    QCheckBox *ExactPoissonBox = nullptr;
    QCheckBox *Merkle83Box = nullptr;
    QCheckBox *Merkle95Box = nullptr;
    QCheckBox *DeltaBox = nullptr;
    // The Bayesian posterior, with its prior ("uniform:0,10", "gamma:4,2")
    // and its dose band edges ("1,2"), as the command line takes them.
    QCheckBox *BayesBox = nullptr;
    QLineEdit *PriorEdit = nullptr;
    QLineEdit *DoseBandsEdit = nullptr;
    QCheckBox *PartialBox = nullptr;
    // The mixed Poisson model's two doses; its fraction irradiated takes the
    // same D0 as Dolphin's.
    QCheckBox *HeterogeneousCheck = nullptr;
    QLineEdit *D0Edit = nullptr;
    // A control sample scored alongside, y0 aberrations in n0 cells, that the
    // screening tests the case against in place of the curve's background;
    // both empty for none.
    QLineEdit *ControlAberrationsEdit = nullptr;
    QLineEdit *ControlCellsEdit = nullptr;
    // A mixed gamma + neutron field, the curve above being the gamma one:
    // checkable, unchecked (and its fields hidden) until asked for.
    QGroupBox *MixedFieldBox = nullptr;
    QComboBox *NeutronSourceBox = nullptr; // typed coefficients, curve file
    QPushButton *OpenNeutronCurveButton = nullptr;
    QLineEdit *NeutronCEdit = nullptr;
    QLineEdit *NeutronAlphaEdit = nullptr;
    QLineEdit *NeutronBetaEdit = nullptr;
    // In the order of CovarianceEdits; all or none.
    std::array<QLineEdit *, 6> NeutronCovarianceEdits{};
    QLabel *NeutronCurveLabel = nullptr;
    QLineEdit *GammaNeutronRatioEdit = nullptr; // R, the gamma dose over the neutron dose
    QLineEdit *PhotonFractionEdit = nullptr;    // P of the neutron curve's beam
    // The results.
    QLabel *StatusLabel = nullptr;
    // While every case is recomputed: how far it got, and a stop.
    QProgressBar *RecomputeProgress = nullptr;
    QPushButton *CancelRecomputeButton = nullptr;
    QLabel *CaseLabel = nullptr;
    QTableWidget *ResultsTable = nullptr;
    // The caveats about the case as a whole.
    QLabel *CaseNotesLabel = nullptr;
    QLabel *PartialLabel = nullptr;
    // Shown only when their method is asked for.
    QLabel *HeterogeneousLabel = nullptr;
    QLabel *BayesLabel = nullptr;
    QLabel *MixedFieldLabel = nullptr;
    QLabel *ScreeningLabel = nullptr;
    QTabWidget *ChartTabs = nullptr;
    karvela::ChartView *CurveChart = nullptr;
    karvela::ChartView *TriageChart = nullptr;
    QLineEdit *LowBandEdit = nullptr;
    QLineEdit *HighBandEdit = nullptr;
    QPushButton *ExportResultsButton = nullptr;
    QComboBox *ReportScopeBox = nullptr; // the selected case, all cases
    QPushButton *SaveReportButton = nullptr;
    karvela::ReportDetailsBox *ReportDetails = nullptr; // case, person, laboratory, analyst

    karvela::FileDialogSetup ImportCasesDialog;
    karvela::FileDialogSetup SaveCasesDialog;
    karvela::FileDialogSetup OpenCurveDialog;
    karvela::FileDialogSetup OpenNeutronCurveDialog;
    karvela::FileDialogSetup ExportResultsDialog;
    karvela::FileDialogSetup SaveReportDialog;

    // The cases were typed, edited or put together and not saved since.
    bool casesUnsaved() const;

    // ReportScopeBox's items.
    enum ReportScope { ReportSelectedCase = 0, ReportAllCases = 1 };

    // ResultsTable's columns.
    enum ResultColumn {
        MethodColumn,
        YieldColumn,
        YieldLowerColumn,
        YieldUpperColumn,
        DoseColumn,
        DoseLowerColumn,
        DoseUpperColumn,
        NoteColumn,
        ResultColumnCount
    };

Q_SIGNALS:
    // The results shown are those of the inputs as they now are (or there are
    // none, and the status line says why).
    void resultsUpdated();

public Q_SLOTS:
    void ImportCasesClick();
    // Reads a cases file into the table; when the table holds cases, asks
    // whether to append them or replace them first.
    void importCasesFrom(const QString &fileName);
    // "Save Cases...": true once they are saved.
    bool SaveCasesClick();
    void AddCaseClick();
    void RemoveCaseClick();
    void OpenCurveClick();
    void openCurveFrom(const QString &fileName);
    // The neutron curve of the mixed field, read as the gamma curve is.
    void OpenNeutronCurveClick();
    void openNeutronCurveFrom(const QString &fileName);
    void TakeFitClick();
    void ExportResultsClick();
    // "Save Report As PDF...": the selected case or all cases, as the
    // ReportScopeBox says.
    void SaveReportClick();
    // Stops the recomputation on its way; the cases it had not reached show
    // no dose until the inputs change.
    void CancelRecomputeClick();

protected:
    // Asks to save cases not saved yet; Discard empties the table, since the
    // window is only hidden.
    void closeEvent(QCloseEvent *event) override;

private:
    // case_assessment_controls.cpp: the controls and their layout.
    void buildControls();
    QWidget *buildCurveGroup();
    QWidget *buildAssayGroup();
    QWidget *buildMethodsGroup();
    QWidget *buildMixedFieldGroup();
    QWidget *buildCasesGroup();
    QWidget *buildResultsGroup();

    // case_assessment_window.cpp: the wiring, and what a change sets off.
    void connectInputs();
    void setShortcut(QPushButton *button, const QKeySequence &keys);
    void primaryChosen();
    void curveSourceChosen(int index);
    void enableInputs();
    // The inputs changed: a new plan, and every case again.
    void planChanged();
    void caseEdited(int row);
    void highestCountChanged(int k);
    // A batch of the recomputation on its way, then its end.
    void batchArrived(std::vector<karvela::HeldResult> results,
                      std::vector<std::uint64_t> revisions);
    void recomputationEnded();
    void showRecomputeProgress(std::size_t done, std::size_t total);
    void warn(const QString &text);

    // case_assessment_plan.cpp: the plan from the controls, or why they make
    // none; and the curve in use.
    karvela::Expected<karvela::AssessmentPlan, QString> readPlan();
    void showCurveInUse();
    void showNeutronCurveInUse();
    // The control sample typed, none, or why it cannot be read.
    karvela::Expected<std::optional<karvela::ControlSample>, std::string> controlSample() const;

    // case_assessment_results.cpp: the selected case's results, the charts
    // and their dose bands.
    void showSelectedCase();
    void showTriage();
    void bandsEdited();

    // case_assessment_files.cpp: the cases of an export or a report (all, or
    // the one row) with the results shown; nothing, after a warning, while a
    // row has an error or when there is no case. action names what they are
    // for in the warnings.
    struct CasesToWrite {
        std::vector<karvela::ReportCase> cases;
        // The cases to assess by the work that writes them, off the GUI
        // thread: the model keeps no whole assessment, so all of them.
        std::vector<std::size_t> unassessed;
    };
    std::optional<CasesToWrite> casesWithResults(std::optional<int> onlyRow, const QString &action);

    // case_report_command.cpp: the report of these cases with the inputs as
    // they now are.
    karvela::CaseReportInput reportInput(std::vector<karvela::ReportCase> cases) const;

    CurveSource m_calibrationFit;
    karvela::CasesModel *m_cases = nullptr;
    karvela::AssessmentRunner *m_runner = nullptr;
    karvela::TableEditing *m_casesEditing = nullptr;
    karvela::RecentFiles *m_recentCases = nullptr;
    karvela::RecentFiles *m_recentCurves = nullptr;
    std::optional<karvela::CalibrationCurve> m_fileCurve;
    QString m_fileCurveName;
    std::optional<karvela::CalibrationCurve> m_neutronFileCurve;
    QString m_neutronFileCurveName;
    // Why the mixed field does not apply to the assay or the exposure, when it
    // is asked for and does not: the rest of the plan goes on without it.
    QString m_mixedFieldRefusal;
    std::optional<karvela::CalibrationCurve> m_calibrationCurve;
    std::optional<karvela::AssessmentPlan> m_plan;
    std::optional<karvela::Protraction> m_protraction; // of the last plan read
    karvela::DoseBands m_bands;
    int m_previousSource = CurveTyped;
    bool m_building = true;
    // The user picked the primary method: it no longer follows the curve.
    bool m_primaryPicked = false;
    bool m_unsaved = false;
    // Results of the recomputation on its way so far, in the order of its rows.
    std::size_t m_resultsArrived = 0;
};
