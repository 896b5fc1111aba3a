// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window: its making, the wiring of its controls, and
// what a change of the inputs or of a case sets off. The controls are built
// in case_assessment_controls.cpp, the plan read in case_assessment_plan.cpp,
// the results shown in case_assessment_results.cpp, the cases and curve files
// in case_assessment_files.cpp and the report in case_report_command.cpp.
#include "gui/assessment/case_assessment_window.h"

#include "gui/assessment/assessment_runner.h"
#include "gui/assessment/cases_model.h"
#include "gui/platform/notation.h"
#include "gui/widgets/named.h"
#include "gui/widgets/recent_files.h"
#include "gui/widgets/table_editing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>
#include <initializer_list>
#include <memory>

using namespace karvela;

TCaseAssessmentWindow::TCaseAssessmentWindow(CurveSource calibrationFit, QWidget *parent)
    : QWidget(parent, Qt::Window), m_calibrationFit(std::move(calibrationFit)) {
    setObjectName(QStringLiteral("CaseAssessmentWindow"));
    setWindowTitle(QStringLiteral("Case Assessment"));
    m_cases = new CasesModel(this);
    m_cases->setSeparator(decimalSeparator());
    m_runner = new AssessmentRunner(this);
    // Small enough that the table fills as the run goes on and a batch costs
    // the GUI thread a few milliseconds, large enough that a hundred thousand
    // cases make few of them.
    m_runner->setBatchSize(2000);
    m_recentCases = new RecentFiles(QStringLiteral("assessment/cases"), this);
    m_recentCurves = new RecentFiles(QStringLiteral("curves"), this);
    buildControls();
    ImportCasesDialog = openFileDialog(
        QStringLiteral("ImportCasesDialog"), QStringLiteral("Import Cases"),
        QStringLiteral("Cases files (*.csv)|*.csv|All files (*.*)|*.*"), QStringLiteral(".csv"));
    SaveCasesDialog = saveFileDialog(
        QStringLiteral("SaveCasesDialog"), QStringLiteral("Save Cases"),
        QStringLiteral("Cases files (*.csv)|*.csv|All files (*.*)|*.*"), QStringLiteral(".csv"));
    OpenCurveDialog =
        openFileDialog(QStringLiteral("OpenCurveDialog"), QStringLiteral("Open Curve"),
                       QStringLiteral("Curve files (*.kvcurve)|*.kvcurve|All files (*.*)|*.*"),
                       QStringLiteral(".kvcurve"));
    OpenNeutronCurveDialog = openFileDialog(
        QStringLiteral("OpenNeutronCurveDialog"), QStringLiteral("Open Neutron Curve"),
        QStringLiteral("Curve files (*.kvcurve)|*.kvcurve|All files (*.*)|*.*"),
        QStringLiteral(".kvcurve"));
    ExportResultsDialog = saveFileDialog(
        QStringLiteral("ExportResultsDialog"), QStringLiteral("Export Results"),
        QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*"), QStringLiteral(".csv"));
    SaveReportDialog = reportDialog();
    connectInputs();
    m_building = false;
    enableInputs();
    planChanged();
    // Room for every control on a laptop's 1024 by 768; larger screens
    // give the charts and the results more.
    resize(1000, 680);
}

TCaseAssessmentWindow::~TCaseAssessmentWindow() = default;

void TCaseAssessmentWindow::connectInputs() {
    const auto changed = [this] { planChanged(); };
    for (QLineEdit *field :
         {CoefficientCEdit, CoefficientAlphaEdit, CoefficientBetaEdit, TimeEdit, Time0Edit,
          PaintEdit, FgEdit, AgeEdit, BackgroundCountEdit, D0Edit, PriorEdit, DoseBandsEdit})
        connect(field, &QLineEdit::textChanged, this, changed);
    for (QLineEdit *field : CovarianceEdits)
        connect(field, &QLineEdit::textChanged, this, changed);
    for (QLineEdit *field : {NeutronCEdit, NeutronAlphaEdit, NeutronBetaEdit, GammaNeutronRatioEdit,
                             PhotonFractionEdit})
        connect(field, &QLineEdit::textChanged, this, changed);
    for (QLineEdit *field : NeutronCovarianceEdits)
        connect(field, &QLineEdit::textChanged, this, changed);
    connect(MixedFieldBox, &QGroupBox::toggled, this, changed);
    // The control serves the screening line alone: no case needs computing again.
    for (QLineEdit *field : {ControlAberrationsEdit, ControlCellsEdit})
        connect(field, &QLineEdit::textChanged, this, [this] { showSelectedCase(); });
    connect(OpenNeutronCurveButton, &QPushButton::clicked, this,
            &TCaseAssessmentWindow::OpenNeutronCurveClick);
    for (QComboBox *box : {ExposureBox, AssayBox, GenomeFactorBox, SexBox, BackgroundBox,
                           EthnicityBox, RegionBox, NeutronSourceBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            enableInputs();
            planChanged();
        });
    for (QCheckBox *box : {SmokerBox, NormalBox, ExactPoissonBox, Merkle83Box, Merkle95Box,
                           DeltaBox, BayesBox, PartialBox, HeterogeneousCheck})
        connect(box, &QCheckBox::toggled, this, [this] {
            enableInputs();
            planChanged();
        });
    connect(CurveSourceBox, &QComboBox::currentIndexChanged, this,
            &TCaseAssessmentWindow::curveSourceChosen);
    connect(OpenCurveButton, &QPushButton::clicked, this, &TCaseAssessmentWindow::OpenCurveClick);
    connect(TakeFitButton, &QPushButton::clicked, this, &TCaseAssessmentWindow::TakeFitClick);
    connect(PrimaryMethodBox, &QComboBox::currentIndexChanged, this,
            &TCaseAssessmentWindow::primaryChosen);
    connect(ImportCasesButton, &QPushButton::clicked, this,
            &TCaseAssessmentWindow::ImportCasesClick);
    connect(SaveCasesButton, &QPushButton::clicked, this, &TCaseAssessmentWindow::SaveCasesClick);
    connect(m_cases, &CasesModel::cellEdited, this, [this] { m_unsaved = true; });
    setShortcut(ImportCasesButton, QKeySequence::Open);
    setShortcut(SaveCasesButton, QKeySequence::Save);
    setShortcut(SaveReportButton, QKeySequence::Print);
    setShortcut(ExportResultsButton, QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(AddCaseButton, &QPushButton::clicked, this, &TCaseAssessmentWindow::AddCaseClick);
    connect(RemoveCaseButton, &QPushButton::clicked, this, &TCaseAssessmentWindow::RemoveCaseClick);
    connect(ExportResultsButton, &QPushButton::clicked, this,
            &TCaseAssessmentWindow::ExportResultsClick);
    connect(SaveReportButton, &QPushButton::clicked, this, &TCaseAssessmentWindow::SaveReportClick);
    connect(HighestCountBox, &QSpinBox::valueChanged, this,
            &TCaseAssessmentWindow::highestCountChanged);
    connect(LowBandEdit, &QLineEdit::editingFinished, this, &TCaseAssessmentWindow::bandsEdited);
    connect(HighBandEdit, &QLineEdit::editingFinished, this, &TCaseAssessmentWindow::bandsEdited);
    connect(m_cases, &CasesModel::refused, this, [this](const QString &text) {
        if (!m_casesEditing->pasting())
            warn(text);
    });
    connect(m_casesEditing, &TableEditing::refused, this, &TCaseAssessmentWindow::warn);
    connect(m_recentCases, &RecentFiles::chosen, this, &TCaseAssessmentWindow::importCasesFrom);
    connect(m_recentCurves, &RecentFiles::chosen, this, &TCaseAssessmentWindow::openCurveFrom);
    connect(m_cases, &CasesModel::caseEdited, this, &TCaseAssessmentWindow::caseEdited);
    connect(m_runner, &AssessmentRunner::batchReady, this, &TCaseAssessmentWindow::batchArrived);
    // Its results came in batches before.
    connect(m_runner, &AssessmentRunner::finished, this,
            &TCaseAssessmentWindow::recomputationEnded);
    connect(m_runner, &AssessmentRunner::progress, this,
            &TCaseAssessmentWindow::showRecomputeProgress);
    connect(CancelRecomputeButton, &QPushButton::clicked, this,
            &TCaseAssessmentWindow::CancelRecomputeClick);
    connect(CasesTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showSelectedCase(); });
}

void TCaseAssessmentWindow::setShortcut(QPushButton *button, const QKeySequence &keys) {
    giveShortcut(button, keys, button->text().remove(QStringLiteral("...")).remove(u'&'));
}

void TCaseAssessmentWindow::primaryChosen() {
    m_primaryPicked = true;
    enableInputs();
    planChanged();
}

void TCaseAssessmentWindow::enableInputs() {
    const bool typed = CurveSourceBox->currentIndex() == CurveTyped;
    for (QLineEdit *field : {CoefficientCEdit, CoefficientAlphaEdit, CoefficientBetaEdit})
        field->setEnabled(typed);
    for (QLineEdit *field : CovarianceEdits)
        field->setEnabled(typed);
    const bool protracted = ExposureBox->currentIndex() == 1;
    TimeEdit->setEnabled(protracted);
    Time0Edit->setEnabled(protracted);
    const bool translocation = AssayBox->currentIndex() == 1;
    const bool painted = GenomeFactorBox->currentIndex() == 0;
    const bool byAge = BackgroundBox->currentIndex() == 0;
    GenomeFactorBox->setEnabled(translocation);
    PaintEdit->setEnabled(translocation && painted);
    SexBox->setEnabled(translocation && (painted || byAge));
    FgEdit->setEnabled(translocation && !painted);
    BackgroundBox->setEnabled(translocation);
    for (QWidget *w : std::initializer_list<QWidget *>{AgeEdit, SmokerBox, EthnicityBox, RegionBox})
        w->setEnabled(translocation && byAge);
    BackgroundCountEdit->setEnabled(translocation && !byAge);
    GenomeFactorLabel->setEnabled(translocation);
    D0Edit->setEnabled(PartialBox->isChecked() || HeterogeneousCheck->isChecked());
    const bool bayes = BayesBox->isChecked() ||
                       PrimaryMethodBox->currentIndex() == static_cast<int>(Method::Bayes);
    PriorEdit->parentWidget()->setVisible(bayes);
    const bool neutronTyped = NeutronSourceBox->currentIndex() == NeutronTyped;
    for (QLineEdit *field : {NeutronCEdit, NeutronAlphaEdit, NeutronBetaEdit})
        field->setEnabled(neutronTyped);
    for (QLineEdit *field : NeutronCovarianceEdits)
        field->setEnabled(neutronTyped);
}

// A source is noted in m_previousSource when it holds. The fit is handled by TakeFitClick(), which
// notes it after it has got one, so a failed try can return to what was there. A curve file may be
// chosen before one is open; the plan is then refused with the request to open one.
void TCaseAssessmentWindow::curveSourceChosen(int index) {
    if (index == CurveFromCalibration) {
        TakeFitClick();
        return;
    }
    m_previousSource = index;
    enableInputs();
    planChanged();
}

void TCaseAssessmentWindow::TakeFitClick() {
    // The function itself may be empty, which counts the same as a function that has no fit to
    // give.
    std::optional<karvela::CalibrationCurve> fit =
        m_calibrationFit ? m_calibrationFit() : std::nullopt;
    if (!fit) {
        warn(QStringLiteral("The Calibration window has no fitted curve yet. Fit one there "
                            "(Analysis > Calibration Curve...), then take it here."));
        // Puts back the last source that held, with the signals blocked so that
        // curveSourceChosen() does not run for a choice nobody made. Nothing else has changed by
        // now: a fit taken earlier is still in m_calibrationCurve, and the plan stands as it was.
        const QSignalBlocker blocker(CurveSourceBox);
        CurveSourceBox->setCurrentIndex(m_previousSource);
        return;
    }
    // The fit as it is now: a later fit there is taken with this button again.
    m_calibrationCurve = std::move(fit);
    {
        // When the button was used while another source was chosen, this changes the index.
        // Unblocked, the signal would lead through curveSourceChosen() back into this function and
        // take the fit a second time. As the signal is blocked, the two calls at the end do the
        // slot's work.
        const QSignalBlocker blocker(CurveSourceBox);
        CurveSourceBox->setCurrentIndex(CurveFromCalibration);
    }
    m_previousSource = CurveFromCalibration;
    enableInputs();
    planChanged();
}

void TCaseAssessmentWindow::planChanged() {
    if (m_building)
        return;
    auto plan = readPlan();
    if (!plan) {
        m_plan.reset();
        m_runner->cancel();
        showRecomputeProgress(0, 0);
        m_cases->clearResults();
        StatusLabel->setText(plan.error());
        showCurveInUse();
        showNeutronCurveInUse();
        showSelectedCase();
        showTriage();
        Q_EMIT resultsUpdated();
        return;
    }
    m_plan = std::move(*plan);
    StatusLabel->clear();
    showCurveInUse();
    showNeutronCurveInUse();
    // The rows' results are made again from the plan when asked for: the new
    // plan and the rows' new state go together.
    m_cases->setPlan(std::make_shared<const AssessmentPlan>(*m_plan));
    m_cases->setPending();
    m_resultsArrived = 0;
    m_runner->start(*m_plan, m_cases->snapshot());
    showSelectedCase();
    showTriage();
}

// Without a plan or without counts the row's result is emptied, so an old dose does not stay
// beside new counts.
void TCaseAssessmentWindow::caseEdited(int row) {
    const auto &counts = m_cases->reading(row).counts;
    // One case is a matter of microseconds: it is done at once, and a
    // recomputation on its way leaves this row alone (its revision moved on).
    m_cases->setResult(row, m_plan && counts ? std::optional(assessCase(*m_plan, *counts))
                                             : std::nullopt);
    if (row == selectedCase())
        showSelectedCase();
    // While a run is on its way the other rows have no valid results yet. The chart and the signal
    // then wait for resultsArrived(), which brings both.
    if (!recomputing()) {
        showTriage();
        Q_EMIT resultsUpdated();
    }
}

// The model may refuse and says why. The box is then set back to the model's number with its
// signals blocked, or the way back would come in here as another change.
void TCaseAssessmentWindow::highestCountChanged(int k) {
    if (const auto refused = m_cases->setHighestCount(k)) {
        warn(*refused);
        const QSignalBlocker blocker(HighestCountBox);
        HighestCountBox->setValue(m_cases->highestCount());
        return;
    }
    planChanged();
}

void TCaseAssessmentWindow::showRecomputeProgress(std::size_t done, std::size_t total) {
    // A few cases are done before a bar could be read: it would only flicker
    // while the user types. Such a run shows it from the runner's first report
    // on, once it has lasted that long.
    constexpr std::size_t ShownAtOnceFrom = 1000;
    // With 999 cases and none done the bar stays hidden, with 1000 it shows at once, and with 5
    // cases it shows as soon as one is reported done. A total of 0 hides it in each case, which is
    // why callers pass two zeros at the end of a run.
    const bool shown = recomputing() && total > 0 && (done > 0 || total >= ShownAtOnceFrom);
    if (shown) {
        // The maximum comes first: QProgressBar ignores a value outside its range, and the range
        // may still be that of a smaller run.
        RecomputeProgress->setMaximum(static_cast<int>(total));
        RecomputeProgress->setValue(static_cast<int>(std::min(done, total)));
    }
    RecomputeProgress->setVisible(shown);
    CancelRecomputeButton->setVisible(shown);
}

// The plan stays in force after this. Counts edited later are assessed by caseEdited() one row at
// a time, and a changed input starts a full run.
void TCaseAssessmentWindow::CancelRecomputeClick() {
    if (!recomputing())
        return;
    // Cancelled before the display is brought up to date, since showRecomputeProgress() and
    // showTriage() ask recomputing() what to show.
    m_runner->cancel();
    showRecomputeProgress(0, 0);
    // The cases it had not reached have no result: none is shown for them
    // rather than one of earlier inputs.
    m_cases->clearResults();
    StatusLabel->setText(QStringLiteral("The computation of the cases was cancelled: a case "
                                        "shows no dose until an input or its counts change."));
    showSelectedCase();
    showTriage();
    Q_EMIT resultsUpdated();
}

void TCaseAssessmentWindow::batchArrived(std::vector<HeldResult> results,
                                         std::vector<std::uint64_t> revisions) {
    const int selected = selectedCase();
    const bool waiting = selected >= 0 && m_cases->pending(selected);
    m_cases->setResults(m_resultsArrived, results, revisions);
    m_resultsArrived += results.size();
    // The triage chart waits for the whole run; the selected case need not.
    if (waiting && !m_cases->pending(selected))
        showSelectedCase();
}

void TCaseAssessmentWindow::recomputationEnded() {
    showRecomputeProgress(0, 0);
    showSelectedCase();
    showTriage();
    Q_EMIT resultsUpdated();
}

bool TCaseAssessmentWindow::recomputing() const {
    return m_runner->running();
}

// Keeps the event loop turning while it waits, as the results come back by a signal to this
// thread. User input is handled too, so a new run may begin meanwhile and is waited for as well. A
// timeout of 0 merely asks whether a run is on; a negative one sets no limit, as QDeadlineTimer
// has it.
bool TCaseAssessmentWindow::waitForResults(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (recomputing() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !recomputing();
}

// Without a current cell the first row stands in, so that the results are not blank when the
// window opens; -1 means there is no row at all.
int TCaseAssessmentWindow::selectedCase() const {
    const QModelIndex current = CasesTable->currentIndex();
    if (current.isValid())
        return current.row();
    return m_cases->rowCount() > 0 ? 0 : -1;
}

// Shows the case itself and does not rely on the signal: when the row is already the current one
// no change is signalled, though its content may be new.
void TCaseAssessmentWindow::selectCase(int row) {
    CasesTable->setCurrentIndex(m_cases->index(row, CasesModel::IdColumn));
    showSelectedCase();
}

void TCaseAssessmentWindow::warn(const QString &text) {
    platform().showWarning(this, text);
}

// An empty row changes no other case's result, so no run is started; the new row is assessed when
// its counts are typed.
void TCaseAssessmentWindow::AddCaseClick() {
    m_cases->addCase();
    m_unsaved = true;
    selectCase(m_cases->rowCount() - 1);
}

void TCaseAssessmentWindow::RemoveCaseClick() {
    // Asks the table itself and not selectedCase(), which falls back on the first row: without a
    // current cell nothing may be removed.
    const QModelIndex current = CasesTable->currentIndex();
    if (!current.isValid())
        return;
    m_cases->removeCase(current.row());
    m_unsaved = true;
    // The table keeps at least one row to type in.
    if (m_cases->rowCount() == 0)
        m_cases->addCase();
    // A recomputation on its way finds the rows by their revisions when it
    // arrives, so it goes on.
    showSelectedCase();
    showTriage();
    // During a run the signal is left to resultsArrived(). The other cases keep their results, so
    // removing a row starts no run.
    if (!recomputing())
        Q_EMIT resultsUpdated();
}
