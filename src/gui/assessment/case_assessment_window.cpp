// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/assessment/case_assessment_window.h"

#include "core/assessment/cases_csv.h"
#include "core/assessment/cases_csv_writer.h"
#include "core/assessment/plan_input.h"
#include "core/assessment/results_csv.h"
#include "core/assessment/screening.h"
#include "core/calibration/curve_file.h"
#include "core/messages/messages.h"
#include "core/text/decimal_text.h"
#include "core/text/number_text.h"
#include "gui/assessment/assessment_runner.h"
#include "gui/assessment/cases_model.h"
#include "gui/assessment/long_work.h"
#include "gui/assessment/report_details_box.h"
#include "gui/assessment/result_text.h"
#include "gui/chart/chart_view.h"
#include "gui/platform/notation.h"
#include "gui/platform/safe_read.h"
#include "gui/platform/safe_save.h"
#include "gui/widgets/named.h"
#include "gui/widgets/recent_files.h"
#include "gui/widgets/table_editing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace karvela;

namespace {

// A cases file of ten thousand cases is well under a megabyte; a file far
// larger than any laboratory's is not one.
constexpr qint64 LargestCasesFile = 256 * 1024 * 1024;
constexpr qint64 LargestCurveFile = 16 * 1024 * 1024;
// Bad rows named one by one in the import's message; the rest are counted.
constexpr std::size_t BadRowsNamed = 5;

QLineEdit *edit(const QString &name, const QString &text = {}) {
    auto *e = new QLineEdit(text);
    e->setObjectName(name);
    return e;
}

QCheckBox *check(const QString &name, const QString &caption, bool checked = false) {
    auto *b = new QCheckBox(caption);
    b->setObjectName(name);
    b->setChecked(checked);
    return b;
}

QString decimalText(const char *pointText) {
    QString text = QString::fromLatin1(pointText);
    if (decimalSeparator() == ',')
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString coefficientText(double value) {
    return QString::fromStdString(FormatData(value, 10, decimalSeparator()));
}

QString methodCaption(Method method) {
    switch (method) {
    case Method::Normal:
        return QStringLiteral("Normal");
    case Method::ExactPoisson:
        return QStringLiteral("Exact Poisson");
    case Method::Merkle83:
        return QStringLiteral("Merkle 83%");
    case Method::Merkle95:
        return QStringLiteral("Merkle 95%");
    case Method::Delta:
        break;
    }
    return QStringLiteral("Delta");
}

// The note of an estimate; never empty when a part of it is absent, so that an
// empty cell in the results is always explained.
QString estimateNote(const DoseEstimate &e, char separator) {
    if (e.note && !e.note->empty())
        return QString::fromStdString(numbersInNotation(*e.note, separator));
    const std::pair<const std::optional<double> &, const char *> parts[] = {
        {e.yield.value, "yield"},
        {e.yield.lower, "lower yield limit"},
        {e.yield.upper, "upper yield limit"},
        {e.dose.value, "dose"},
        {e.dose.lower, "lower dose limit"},
        {e.dose.upper, "upper dose limit"}};
    QStringList absent;
    for (const auto &[value, name] : parts) {
        if (!value || !std::isfinite(*value))
            absent << QString::fromLatin1(name);
    }
    if (absent.isEmpty())
        return {};
    return QStringLiteral("no ") + absent.join(QStringLiteral(", no ")) +
           QStringLiteral(" for this case");
}

// An input's error in the window's words, the field named by its caption.
QString planErrorText(const PlanInputError &error) {
    const QString text = QString::fromStdString(error.text);
    const QString reason = QString::fromStdString(error.reason);
    QString caption;
    switch (error.field) {
    case PlanField::CoefficientC:
        caption = QStringLiteral("C");
        break;
    case PlanField::CoefficientAlpha:
        caption = QStringLiteral("\u03b1");
        break;
    case PlanField::CoefficientBeta:
        caption = QStringLiteral("\u03b2");
        break;
    case PlanField::Covariance:
        caption = QStringLiteral("Covariance");
        break;
    case PlanField::Time:
        caption = QStringLiteral("The exposure time t");
        break;
    case PlanField::Time0:
        caption = QStringLiteral("t0");
        break;
    case PlanField::D0:
        caption = QStringLiteral("D0");
        break;
    case PlanField::Fg:
        caption = QStringLiteral("fg");
        break;
    case PlanField::BackgroundCount:
        caption = QStringLiteral("The background count Xc");
        break;
    case PlanField::Curve:
    case PlanField::Protraction:
    case PlanField::Paint:
    case PlanField::Age:
        break;
    }
    switch (error.kind) {
    case PlanErrorKind::Empty:
        return caption + QStringLiteral(" is empty.");
    case PlanErrorKind::NotANumber:
        break;
    case PlanErrorKind::NotPositive:
        return QStringLiteral("D0 must be a positive dose.");
    case PlanErrorKind::Negative:
        return QStringLiteral("The background count Xc cannot be negative.");
    case PlanErrorKind::OutOfRange:
        if (error.field == PlanField::Age)
            return QStringLiteral("Age: \"") + text +
                   QStringLiteral("\" is not an age in whole years.");
        return QStringLiteral("fg must be a fraction of the genome above 0 and up to 1.");
    case PlanErrorKind::TooSmall:
        return reason + u'.';
    case PlanErrorKind::Refused:
        if (error.field == PlanField::Paint)
            return QStringLiteral("Painted chromosomes: ") + reason;
        return QStringLiteral("The curve: ") + reason;
    }
    return caption + QStringLiteral(": \"") + text + QStringLiteral("\" is no number.");
}

} // namespace

TCaseAssessmentWindow::TCaseAssessmentWindow(CurveSource calibrationFit, QWidget *parent)
    : QWidget(parent, Qt::Window), m_calibrationFit(std::move(calibrationFit)) {
    setObjectName(QStringLiteral("CaseAssessmentWindow"));
    setWindowTitle(QStringLiteral("Case Assessment"));
    m_cases = new CasesModel(this);
    m_cases->setSeparator(decimalSeparator());
    m_runner = new AssessmentRunner(this);
    m_recentCases = new RecentFiles(QStringLiteral("assessment/cases"), this);
    m_recentCurves = new RecentFiles(QStringLiteral("curves"), this);
    buildControls();
    ImportCasesDialog = {QStringLiteral("ImportCasesDialog"),
                         FileDialogSetup::Kind::Open,
                         QStringLiteral("Import Cases"),
                         QStringLiteral("Cases files (*.csv)|*.csv|All files (*.*)|*.*"),
                         QStringLiteral(".csv"),
                         QString(),
                         false,
                         false};
    SaveCasesDialog = {QStringLiteral("SaveCasesDialog"),
                       FileDialogSetup::Kind::Save,
                       QStringLiteral("Save Cases"),
                       QStringLiteral("Cases files (*.csv)|*.csv|All files (*.*)|*.*"),
                       QStringLiteral(".csv"),
                       QString(),
                       true,
                       true};
    OpenCurveDialog = {QStringLiteral("OpenCurveDialog"),
                       FileDialogSetup::Kind::Open,
                       QStringLiteral("Open Curve"),
                       QStringLiteral("Curve files (*.kvcurve)|*.kvcurve|All files (*.*)|*.*"),
                       QStringLiteral(".kvcurve"),
                       QString(),
                       false,
                       false};
    ExportResultsDialog = {QStringLiteral("ExportResultsDialog"),
                           FileDialogSetup::Kind::Save,
                           QStringLiteral("Export Results"),
                           QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*"),
                           QStringLiteral(".csv"),
                           QString(),
                           true,
                           true};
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

void TCaseAssessmentWindow::buildControls() {
    auto *inputs = new QWidget;
    auto *inputsLayout = new QVBoxLayout(inputs);
    inputsLayout->setContentsMargins(0, 0, 0, 0);
    inputsLayout->addWidget(buildCurveGroup());
    inputsLayout->addWidget(buildAssayGroup());
    inputsLayout->addWidget(buildMethodsGroup());
    inputsLayout->addStretch();
    // The inputs scroll on their own, so that a low screen still reaches
    // every field; the scroll area is as wide as they are.
    InputsScroll = new QScrollArea;
    InputsScroll->setObjectName(QStringLiteral("InputsScroll"));
    InputsScroll->setWidget(inputs);
    InputsScroll->setWidgetResizable(true);
    InputsScroll->setFrameShape(QFrame::NoFrame);
    InputsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inputs->setFixedWidth(380);
    InputsScroll->setFixedWidth(380 + InputsScroll->verticalScrollBar()->sizeHint().width());

    auto *charts = new QWidget;
    auto *chartsLayout = new QVBoxLayout(charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    ChartTabs = new QTabWidget;
    ChartTabs->setObjectName(QStringLiteral("ChartTabs"));
    CurveChart = new ChartView;
    CurveChart->setObjectName(QStringLiteral("CurveChart"));
    TriageChart = new ChartView;
    TriageChart->setObjectName(QStringLiteral("TriageChart"));
    auto *triagePage = new QWidget;
    auto *triageLayout = new QVBoxLayout(triagePage);
    triageLayout->setContentsMargins(0, 0, 0, 0);
    triageLayout->addWidget(TriageChart, 1);
    auto *bands = new QHBoxLayout;
    LowBandEdit = edit(QStringLiteral("LowBandEdit"), decimalText("1"));
    HighBandEdit = edit(QStringLiteral("HighBandEdit"), decimalText("2"));
    LowBandEdit->setMaximumWidth(60);
    HighBandEdit->setMaximumWidth(60);
    auto *lowLabel = new QLabel(QStringLiteral("Bands (Gy): &low below"));
    lowLabel->setBuddy(LowBandEdit);
    auto *highLabel = new QLabel(QStringLiteral("&high from"));
    highLabel->setBuddy(HighBandEdit);
    bands->addWidget(lowLabel);
    bands->addWidget(LowBandEdit);
    bands->addWidget(highLabel);
    bands->addWidget(HighBandEdit);
    bands->addStretch();
    triageLayout->addLayout(bands);
    ChartTabs->addTab(CurveChart, QStringLiteral("Curve"));
    ChartTabs->addTab(triagePage, QStringLiteral("Triage"));
    chartsLayout->addWidget(ChartTabs);
    charts->setMinimumWidth(200);

    // The cases beside their charts, the selected case's results below both;
    // the splitters give either more room on a larger screen.
    auto *upper = new QSplitter(Qt::Horizontal);
    upper->setObjectName(QStringLiteral("CasesChartsSplitter"));
    upper->setChildrenCollapsible(false);
    upper->addWidget(buildCasesGroup());
    upper->addWidget(charts);
    // The cases' columns, the dose last, want more of the width than a chart.
    upper->setStretchFactor(0, 3);
    upper->setStretchFactor(1, 2);
    auto *right = new QSplitter(Qt::Vertical);
    right->setObjectName(QStringLiteral("ResultsSplitter"));
    right->setChildrenCollapsible(false);
    right->addWidget(upper);
    right->addWidget(buildResultsGroup());
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(InputsScroll);
    layout->addWidget(right, 1);
}

QWidget *TCaseAssessmentWindow::buildCurveGroup() {
    auto *group = new QGroupBox(QStringLiteral("Calibration curve"));
    auto *grid = new QGridLayout(group);
    CurveSourceBox =
        namedChoices(QStringLiteral("CurveSourceBox"),
                     {QStringLiteral("Typed coefficients"), QStringLiteral("Curve file"),
                      QStringLiteral("The Calibration window's fit")});
    OpenCurveButton =
        namedButton(QStringLiteral("OpenCurveButton"), QStringLiteral("Open Curve..."));
    TakeFitButton =
        namedButton(QStringLiteral("TakeFitButton"), QStringLiteral("Take Current Fit"));
    auto *sourceLabel = new QLabel(QStringLiteral("&Source:"));
    sourceLabel->setBuddy(CurveSourceBox);
    grid->addWidget(sourceLabel, 0, 0);
    grid->addWidget(CurveSourceBox, 0, 1, 1, 5);
    RecentCurvesButton = m_recentCurves->createButton(group);
    RecentCurvesButton->setObjectName(QStringLiteral("RecentCurvesButton"));
    RecentCurvesButton->setToolTip(QStringLiteral("Curve files opened lately"));
    auto *curveButtons = new QHBoxLayout;
    curveButtons->setSpacing(2);
    curveButtons->addWidget(OpenCurveButton);
    curveButtons->addWidget(RecentCurvesButton);
    curveButtons->addSpacing(6);
    curveButtons->addWidget(TakeFitButton);
    curveButtons->addStretch();
    grid->addLayout(curveButtons, 1, 0, 1, 6);

    CoefficientCEdit = edit(QStringLiteral("CoefficientCEdit"));
    CoefficientAlphaEdit = edit(QStringLiteral("CoefficientAlphaEdit"));
    CoefficientBetaEdit = edit(QStringLiteral("CoefficientBetaEdit"));
    const auto pair = [grid](int row, int column, const QString &caption, QLineEdit *field) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(field, row, column + 1);
    };
    pair(2, 0, QStringLiteral("C:"), CoefficientCEdit);
    pair(2, 2, QStringLiteral("\u03b1:"), CoefficientAlphaEdit);
    pair(2, 4, QStringLiteral("\u03b2:"), CoefficientBetaEdit);
    grid->addWidget(new QLabel(QStringLiteral("Covariance (all six, or none):")), 3, 0, 1, 6);
    const char *names[] = {"CovarianceCCEdit",        "CovarianceCAlphaEdit",
                           "CovarianceCBetaEdit",     "CovarianceAlphaAlphaEdit",
                           "CovarianceAlphaBetaEdit", "CovarianceBetaBetaEdit"};
    const QString captions[] = {QStringLiteral("C,C:"),           QStringLiteral("C,\u03b1:"),
                                QStringLiteral("C,\u03b2:"),      QStringLiteral("\u03b1,\u03b1:"),
                                QStringLiteral("\u03b1,\u03b2:"), QStringLiteral("\u03b2,\u03b2:")};
    // Two to a row: a covariance takes many digits.
    auto *covariance = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        QLineEdit *field = edit(QString::fromLatin1(names[i]));
        CovarianceEdits[static_cast<std::size_t>(i)] = field;
        auto *label = new QLabel(captions[i]);
        label->setBuddy(field);
        covariance->addWidget(label, i / 2, 2 * (i % 2), Qt::AlignRight);
        covariance->addWidget(field, i / 2, 2 * (i % 2) + 1);
    }
    grid->addLayout(covariance, 4, 0, 1, 6);
    CurveLabel = new QLabel;
    CurveLabel->setObjectName(QStringLiteral("CurveLabel"));
    CurveLabel->setWordWrap(true);
    CurveLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(CurveLabel, 5, 0, 1, 6);
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);

    ExposureBox = namedChoices(QStringLiteral("ExposureBox"),
                               {QStringLiteral("Acute"), QStringLiteral("Protracted")});
    TimeEdit = edit(QStringLiteral("TimeEdit"));
    Time0Edit = edit(QStringLiteral("Time0Edit"), decimalText("2"));
    auto *exposureLabel = new QLabel(QStringLiteral("&Exposure:"));
    exposureLabel->setBuddy(ExposureBox);
    grid->addWidget(exposureLabel, 6, 0);
    grid->addWidget(ExposureBox, 6, 1, 1, 2);
    auto *times = new QHBoxLayout;
    auto *timeLabel = new QLabel(QStringLiteral("&t (h):"));
    timeLabel->setBuddy(TimeEdit);
    auto *time0Label = new QLabel(QStringLiteral("t&0 (h):"));
    time0Label->setBuddy(Time0Edit);
    times->addWidget(timeLabel);
    times->addWidget(TimeEdit);
    times->addWidget(time0Label);
    times->addWidget(Time0Edit);
    grid->addLayout(times, 6, 3, 1, 3);
    return group;
}

QWidget *TCaseAssessmentWindow::buildAssayGroup() {
    auto *group = new QGroupBox(QStringLiteral("Assay"));
    auto *grid = new QGridLayout(group);
    AssayBox = namedChoices(QStringLiteral("AssayBox"), {QStringLiteral("Dicentrics"),
                                                         QStringLiteral("Translocations (FISH)")});
    GenomeFactorBox =
        namedChoices(QStringLiteral("GenomeFactorBox"),
                     {QStringLiteral("From the painted chromosomes"), QStringLiteral("Typed fg")});
    PaintEdit = edit(QStringLiteral("PaintEdit"), QStringLiteral("1,2,4"));
    PaintEdit->setToolTip(QStringLiteral("One colour: 1,2,4; colour groups: 1,2,4/3,5,6; "
                                         "x and y for the sex chromosomes"));
    SexBox =
        namedChoices(QStringLiteral("SexBox"), {QStringLiteral("Female"), QStringLiteral("Male")});
    // As the FISH pages start.
    SexBox->setCurrentIndex(1);
    FgEdit = edit(QStringLiteral("FgEdit"));
    GenomeFactorLabel = new QLabel;
    GenomeFactorLabel->setObjectName(QStringLiteral("GenomeFactorLabel"));
    BackgroundBox =
        namedChoices(QStringLiteral("BackgroundBox"), {QStringLiteral("By age (Sigurdson et al.)"),
                                                       QStringLiteral("Typed count Xc")});
    AgeEdit = edit(QStringLiteral("AgeEdit"), QStringLiteral("18"));
    SmokerBox = check(QStringLiteral("SmokerBox"), QStringLiteral("S&moker"));
    EthnicityBox = namedChoices(QStringLiteral("EthnicityBox"),
                                {QStringLiteral("White"), QStringLiteral("Asian"),
                                 QStringLiteral("Black"), QStringLiteral("Other")});
    RegionBox = namedChoices(QStringLiteral("RegionBox"),
                             {QStringLiteral("North America"), QStringLiteral("Western Europe"),
                              QStringLiteral("Central & Eastern Europe"), QStringLiteral("Asia")});
    BackgroundCountEdit = edit(QStringLiteral("BackgroundCountEdit"));
    const auto row = [grid](int at, const QString &caption, QWidget *field, int span = 3) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        grid->addWidget(label, at, 0);
        grid->addWidget(field, at, 1, 1, span);
    };
    row(0, QStringLiteral("&Assay:"), AssayBox);
    row(1, QStringLiteral("&Genome factor:"), GenomeFactorBox);
    row(2, QStringLiteral("&Painted:"), PaintEdit, 1);
    auto *sexLabel = new QLabel(QStringLiteral("Se&x:"));
    sexLabel->setBuddy(SexBox);
    grid->addWidget(sexLabel, 2, 2, Qt::AlignRight);
    grid->addWidget(SexBox, 2, 3);
    row(3, QStringLiteral("&fg:"), FgEdit, 1);
    grid->addWidget(GenomeFactorLabel, 3, 2, 1, 2);
    row(4, QStringLiteral("&Background:"), BackgroundBox);
    row(5, QStringLiteral("A&ge (years):"), AgeEdit, 1);
    grid->addWidget(SmokerBox, 5, 2, 1, 2);
    row(6, QStringLiteral("E&thnicity:"), EthnicityBox, 1);
    auto *regionLabel = new QLabel(QStringLiteral("&Region:"));
    regionLabel->setBuddy(RegionBox);
    grid->addWidget(regionLabel, 7, 0);
    grid->addWidget(RegionBox, 7, 1, 1, 3);
    row(8, QStringLiteral("&Count Xc:"), BackgroundCountEdit, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget *TCaseAssessmentWindow::buildMethodsGroup() {
    auto *group = new QGroupBox(QStringLiteral("Methods"));
    auto *grid = new QGridLayout(group);
    PrimaryMethodBox =
        namedChoices(QStringLiteral("PrimaryMethodBox"),
                     {methodCaption(Method::Normal), methodCaption(Method::ExactPoisson),
                      methodCaption(Method::Merkle83), methodCaption(Method::Merkle95),
                      methodCaption(Method::Delta)});
    PrimaryMethodBox->setCurrentIndex(static_cast<int>(Method::Merkle83));
    PrimaryMethodBox->setToolTip(
        QStringLiteral("The method whose dose stands for the case: in the cases table, the "
                       "charts and the report. Merkle 83% when the curve has a covariance, the "
                       "exact Poisson limits without one, until you choose."));
    auto *primaryLabel = new QLabel(QStringLiteral("Primar&y method:"));
    primaryLabel->setBuddy(PrimaryMethodBox);
    auto *primary = new QHBoxLayout;
    primary->addWidget(primaryLabel);
    primary->addWidget(PrimaryMethodBox, 1);
    NormalBox = check(QStringLiteral("NormalBox"), QStringLiteral("&Normal"));
    ExactPoissonBox = check(QStringLiteral("ExactPoissonBox"), QStringLiteral("E&xact Poisson"));
    Merkle83Box = check(QStringLiteral("Merkle83Box"), QStringLiteral("Merkle &83%"));
    Merkle95Box = check(QStringLiteral("Merkle95Box"), QStringLiteral("Merkle &95%"));
    DeltaBox = check(QStringLiteral("DeltaBox"), QStringLiteral("&Delta"));
    PartialBox = check(QStringLiteral("PartialBox"), QStringLiteral("&Partial body (Dolphin)"));
    D0Edit = edit(QStringLiteral("D0Edit"), decimalText("2.7"));
    grid->addLayout(primary, 0, 0, 1, 3);
    auto *others = new QLabel(QStringLiteral("Also shown in the results:"));
    grid->addWidget(others, 1, 0, 1, 3);
    grid->addWidget(NormalBox, 2, 0);
    grid->addWidget(ExactPoissonBox, 2, 1);
    grid->addWidget(Merkle83Box, 2, 2);
    grid->addWidget(Merkle95Box, 3, 0);
    grid->addWidget(DeltaBox, 3, 1);
    grid->addWidget(PartialBox, 4, 0, 1, 2);
    auto *d0 = new QHBoxLayout;
    auto *d0Label = new QLabel(QStringLiteral("D&0 (Gy):"));
    d0Label->setBuddy(D0Edit);
    d0->addWidget(d0Label);
    d0->addWidget(D0Edit);
    grid->addLayout(d0, 4, 2);
    return group;
}

QWidget *TCaseAssessmentWindow::buildCasesGroup() {
    auto *group = new QGroupBox(QStringLiteral("Cases"));
    CasesTable = new QTableView;
    CasesTable->setObjectName(QStringLiteral("CasesTable"));
    CasesTable->setModel(m_cases);
    CasesTable->verticalHeader()->setDefaultSectionSize(24);
    CasesTable->horizontalHeader()->setDefaultSectionSize(48);
    const auto sizeColumns = [this] {
        CasesTable->setColumnWidth(CasesModel::IdColumn, 90);
        for (int column : {CasesModel::CellsColumn, CasesModel::AberrationsColumn,
                           m_cases->yieldColumn(), m_cases->uColumn()})
            CasesTable->setColumnWidth(column, 58);
        CasesTable->setColumnWidth(m_cases->doseColumn(), 150);
    };
    sizeColumns();
    connect(m_cases, &QAbstractItemModel::columnsInserted, this, sizeColumns);
    connect(m_cases, &QAbstractItemModel::columnsRemoved, this, sizeColumns);
    connect(m_cases, &QAbstractItemModel::modelReset, this, sizeColumns);
    CasesTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Undo, copy and paste as in a spreadsheet, Tab on to the next control; a
    // file dropped on the table is imported as one chosen in the dialog.
    TableEditing::Hooks hooks;
    hooks.dropFile = [this](const QString &path) { importCasesFrom(path); };
    hooks.ensureRows = [this](int rows) {
        // A paste of a whole spreadsheet, not of a slip of the mouse.
        constexpr int LargestPastedTable = 100000;
        if (rows > LargestPastedTable)
            return false;
        while (m_cases->rowCount() < rows)
            m_cases->addCase();
        m_unsaved = true;
        return true;
    };
    m_casesEditing = new TableEditing(CasesTable, hooks);
    ImportCasesButton =
        namedButton(QStringLiteral("ImportCasesButton"), QStringLiteral("Import Cases..."));
    SaveCasesButton =
        namedButton(QStringLiteral("SaveCasesButton"), QStringLiteral("Save Cases..."));
    AddCaseButton = namedButton(QStringLiteral("AddCaseButton"), QStringLiteral("Add Case"));
    RemoveCaseButton =
        namedButton(QStringLiteral("RemoveCaseButton"), QStringLiteral("Remove Case"));
    HighestCountBox = new QSpinBox;
    HighestCountBox->setObjectName(QStringLiteral("HighestCountBox"));
    HighestCountBox->setRange(1, CasesModel::LargestHighestCount);
    HighestCountBox->setValue(m_cases->highestCount());
    auto *highestLabel = new QLabel(QStringLiteral("Columns C0 ... C&k, k:"));
    highestLabel->setBuddy(HighestCountBox);
    RecentCasesButton = m_recentCases->createButton(group);
    RecentCasesButton->setObjectName(QStringLiteral("RecentCasesButton"));
    RecentCasesButton->setToolTip(QStringLiteral("Cases files opened or saved lately"));
    auto *files = new QHBoxLayout;
    files->setSpacing(2);
    files->addWidget(ImportCasesButton);
    files->addWidget(RecentCasesButton);
    files->addSpacing(6);
    files->addWidget(SaveCasesButton);
    files->addStretch();
    auto *rows = new QHBoxLayout;
    rows->addWidget(AddCaseButton);
    rows->addWidget(RemoveCaseButton);
    rows->addStretch();
    rows->addWidget(highestLabel);
    rows->addWidget(HighestCountBox);
    auto *hint = new QLabel(QStringLiteral("Each case with N and X, or C0 ... Ck. |u| > 1.96 in "
                                           "red; the dose is the primary method's."));
    hint->setWordWrap(true);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(CasesTable, 1);
    layout->addLayout(files);
    layout->addLayout(rows);
    layout->addWidget(hint);
    return group;
}

QWidget *TCaseAssessmentWindow::buildResultsGroup() {
    auto *group = new QGroupBox(QStringLiteral("Results of the selected case"));
    StatusLabel = new QLabel;
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    StatusLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    RecomputeProgress = new QProgressBar;
    RecomputeProgress->setObjectName(QStringLiteral("RecomputeProgress"));
    RecomputeProgress->setFormat(QStringLiteral("Computing the cases: %v of %m"));
    RecomputeProgress->setVisible(false);
    CancelRecomputeButton =
        namedButton(QStringLiteral("CancelRecomputeButton"), QStringLiteral("Cancel"));
    CancelRecomputeButton->setVisible(false);
    auto *progress = new QHBoxLayout;
    progress->addWidget(RecomputeProgress, 1);
    progress->addWidget(CancelRecomputeButton);
    CaseLabel = new QLabel;
    CaseLabel->setObjectName(QStringLiteral("CaseLabel"));
    CaseLabel->setWordWrap(true);
    ResultsTable = new QTableWidget(0, ResultColumnCount);
    ResultsTable->setObjectName(QStringLiteral("ResultsTable"));
    ResultsTable->setHorizontalHeaderLabels({QStringLiteral("Method"), QStringLiteral("Yield"),
                                             QStringLiteral("Lower"), QStringLiteral("Upper"),
                                             QStringLiteral("Dose (Gy)"), QStringLiteral("Lower"),
                                             QStringLiteral("Upper"), QStringLiteral("Note")});
    ResultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultsTable->setTabKeyNavigation(false);
    ResultsTable->verticalHeader()->hide();
    ResultsTable->verticalHeader()->setDefaultSectionSize(22);
    ResultsTable->horizontalHeader()->setDefaultSectionSize(64);
    ResultsTable->setColumnWidth(MethodColumn, 100);
    ResultsTable->horizontalHeader()->setStretchLastSection(true);
    CaseNotesLabel = new QLabel;
    CaseNotesLabel->setObjectName(QStringLiteral("CaseNotesLabel"));
    CaseNotesLabel->setWordWrap(true);
    CaseNotesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CaseNotesLabel->setTextFormat(Qt::PlainText);
    PartialLabel = new QLabel;
    PartialLabel->setObjectName(QStringLiteral("PartialLabel"));
    PartialLabel->setWordWrap(true);
    PartialLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ScreeningLabel = new QLabel;
    ScreeningLabel->setObjectName(QStringLiteral("ScreeningLabel"));
    ScreeningLabel->setWordWrap(true);
    ScreeningLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ExportResultsButton =
        namedButton(QStringLiteral("ExportResultsButton"), QStringLiteral("Export Results..."));
    ReportScopeBox = namedChoices(QStringLiteral("ReportScopeBox"),
                                  {QStringLiteral("Selected case"), QStringLiteral("All cases")});
    SaveReportButton =
        namedButton(QStringLiteral("SaveReportButton"), QStringLiteral("Save Report As PDF..."));
    ReportDetails = new ReportDetailsBox;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ReportScopeBox);
    buttons->addWidget(SaveReportButton);
    buttons->addWidget(ExportResultsButton);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(StatusLabel);
    layout->addLayout(progress);
    layout->addWidget(CaseLabel);
    layout->addWidget(ResultsTable, 1);
    layout->addWidget(CaseNotesLabel);
    layout->addWidget(PartialLabel);
    layout->addWidget(ScreeningLabel);
    // On a row of its own, so that the window still fits a small screen.
    layout->addWidget(ReportDetails);
    layout->addLayout(buttons);
    return group;
}

void TCaseAssessmentWindow::connectInputs() {
    const auto changed = [this] { planChanged(); };
    for (QLineEdit *field : {CoefficientCEdit, CoefficientAlphaEdit, CoefficientBetaEdit, TimeEdit,
                             Time0Edit, PaintEdit, FgEdit, AgeEdit, BackgroundCountEdit, D0Edit})
        connect(field, &QLineEdit::textChanged, this, changed);
    for (QLineEdit *field : CovarianceEdits)
        connect(field, &QLineEdit::textChanged, this, changed);
    for (QComboBox *box :
         {ExposureBox, AssayBox, GenomeFactorBox, SexBox, BackgroundBox, EthnicityBox, RegionBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            enableInputs();
            planChanged();
        });
    for (QCheckBox *box :
         {SmokerBox, NormalBox, ExactPoissonBox, Merkle83Box, Merkle95Box, DeltaBox, PartialBox})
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
    connect(m_runner, &AssessmentRunner::finished, this, &TCaseAssessmentWindow::resultsArrived);
    connect(m_runner, &AssessmentRunner::progress, this,
            &TCaseAssessmentWindow::showRecomputeProgress);
    connect(CancelRecomputeButton, &QPushButton::clicked, this,
            &TCaseAssessmentWindow::CancelRecomputeClick);
    connect(CasesTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showSelectedCase(); });
}

void TCaseAssessmentWindow::setShortcut(QPushButton *button, const QKeySequence &keys) {
    button->setShortcut(keys);
    const QString tip = button->text().remove(QStringLiteral("...")).remove(u'&');
    button->setToolTip(tip + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')');
}

void TCaseAssessmentWindow::primaryChosen() {
    m_primaryPicked = true;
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
    D0Edit->setEnabled(PartialBox->isChecked());
}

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
    std::optional<karvela::CalibrationCurve> fit =
        m_calibrationFit ? m_calibrationFit() : std::nullopt;
    if (!fit) {
        warn(QStringLiteral("The Calibration window has no fitted curve yet. Fit one there "
                            "(Analysis > Calibration Curve...), then take it here."));
        const QSignalBlocker blocker(CurveSourceBox);
        CurveSourceBox->setCurrentIndex(m_previousSource);
        return;
    }
    // The fit as it is now: a later fit there is taken with this button again.
    m_calibrationCurve = std::move(fit);
    {
        const QSignalBlocker blocker(CurveSourceBox);
        CurveSourceBox->setCurrentIndex(CurveFromCalibration);
    }
    m_previousSource = CurveFromCalibration;
    enableInputs();
    planChanged();
}

void TCaseAssessmentWindow::showCurveInUse() {
    const auto describe = [](const QString &source, const karvela::CalibrationCurve &c) {
        QString text = source + QStringLiteral(": C = ") + coefficientText(c.coefficients[0]) +
                       QStringLiteral(", \u03b1 = ") + coefficientText(c.coefficients[1]) +
                       QStringLiteral(", \u03b2 = ") + coefficientText(c.coefficients[2]);
        text += c.covariance ? QStringLiteral("; with its covariance.")
                             : QStringLiteral("; no covariance: the curve counts as exact.");
        return text;
    };
    switch (CurveSourceBox->currentIndex()) {
    case CurveFromFile:
        CurveLabel->setText(
            m_fileCurve ? describe(QStringLiteral("In use, from ") + m_fileCurveName, *m_fileCurve)
                        : QStringLiteral("Open a curve file."));
        break;
    case CurveFromCalibration:
        CurveLabel->setText(m_calibrationCurve
                                ? describe(QStringLiteral("In use, the Calibration window's fit"),
                                           *m_calibrationCurve)
                                : QString());
        break;
    default:
        CurveLabel->setText(
            m_plan ? (m_plan->curve.covariance == Covariance{}
                          ? QStringLiteral("In use: the typed coefficients; no covariance: the "
                                           "curve counts as exact.")
                          : QStringLiteral("In use: the typed coefficients with their covariance."))
                   : QStringLiteral("Type C, \u03b1 and \u03b2 (in Gy\u207b\u00b9 and "
                                    "Gy\u207b\u00b2), or open a curve."));
        break;
    }
}

Expected<AssessmentPlan, QString> TCaseAssessmentWindow::readPlan() {
    const char separator = decimalSeparator();
    const auto textOf = [](const QLineEdit *field) {
        return field->text().trimmed().toStdString();
    };
    PlanInput input;
    input.style = NumberStyle::Field;
    input.separator = separator;
    bool covarianceCounted = true;
    switch (CurveSourceBox->currentIndex()) {
    case CurveFromFile:
        if (!m_fileCurve)
            return QStringLiteral("No curve: open a curve file.");
        input.curve.curve = *m_fileCurve;
        break;
    case CurveFromCalibration:
        if (!m_calibrationCurve)
            return QStringLiteral("No curve: fit one in the Calibration window.");
        input.curve.curve = *m_calibrationCurve;
        break;
    default: {
        input.curve.coefficients = {textOf(CoefficientCEdit), textOf(CoefficientAlphaEdit),
                                    textOf(CoefficientBetaEdit)};
        const auto given =
            std::count_if(CovarianceEdits.begin(), CovarianceEdits.end(),
                          [](const QLineEdit *e) { return !e->text().trimmed().isEmpty(); });
        covarianceCounted = given == 0 || given == CovarianceValueCount;
        if (given == CovarianceValueCount) {
            input.curve.covariance.emplace();
            for (std::size_t i = 0; i < CovarianceEdits.size(); ++i)
                (*input.curve.covariance)[i] = textOf(CovarianceEdits[i]);
        }
        break;
    }
    }
    if (ExposureBox->currentIndex() == 1) {
        input.curve.time = textOf(TimeEdit);
        input.curve.time0 = textOf(Time0Edit);
    }
    const std::pair<QCheckBox *, Method> methods[] = {{NormalBox, Method::Normal},
                                                      {ExactPoissonBox, Method::ExactPoisson},
                                                      {Merkle83Box, Method::Merkle83},
                                                      {Merkle95Box, Method::Merkle95},
                                                      {DeltaBox, Method::Delta}};
    for (const auto &[box, method] : methods) {
        if (box->isChecked())
            input.methods.push_back(method);
    }
    // Until the user picks one, the primary method follows the curve: the
    // covariance decides whether Merkle's limits can be had.
    if (m_primaryPicked)
        input.primary = static_cast<Method>(PrimaryMethodBox->currentIndex());
    input.partial = PartialBox->isChecked();
    if (input.partial)
        input.d0 = textOf(D0Edit);
    const bool translocation = AssayBox->currentIndex() == 1;
    if (translocation) {
        AssayInput &assay = input.assay;
        assay.assay = Assay::Translocation;
        assay.sex = SexBox->currentIndex() == 1 ? Sex::Male : Sex::Female;
        if (GenomeFactorBox->currentIndex() == 0)
            assay.paint = textOf(PaintEdit);
        else
            assay.fg = textOf(FgEdit);
        if (BackgroundBox->currentIndex() == 0) {
            assay.age = textOf(AgeEdit);
            assay.smoker = SmokerBox->isChecked();
            assay.ethnicity = static_cast<Ethnicity>(EthnicityBox->currentIndex());
            assay.region = static_cast<Region>(RegionBox->currentIndex());
        } else {
            assay.backgroundCount = textOf(BackgroundCountEdit);
        }
    }

    const auto read = readPlanInput(input);
    // The first error in the order of the fields, as they stand in the window.
    const PlanInputError *first = read ? nullptr : &read.error().errors.front();
    const auto firstIn = [first](PlanField from, PlanField to) {
        return first && first->field >= from && first->field <= to;
    };
    if (firstIn(PlanField::CoefficientC, PlanField::CoefficientBeta))
        return planErrorText(*first);
    if (!covarianceCounted)
        return QStringLiteral("The covariance needs all six values, or none.");
    if (firstIn(PlanField::Covariance, PlanField::Protraction))
        return planErrorText(*first);
    // The curve is read: the primary method and the exposure follow it, even
    // when a later field is wrong.
    const PlanCurve *curve = read ? nullptr : &*read.error().curve;
    m_protraction = read ? read->protraction : curve->protraction;
    if (!m_primaryPicked) {
        const QSignalBlocker blocker(PrimaryMethodBox);
        PrimaryMethodBox->setCurrentIndex(
            static_cast<int>(defaultPrimaryMethod(read ? read->plan.curve : curve->exposure)));
    }
    m_cases->setPrimary(static_cast<Method>(PrimaryMethodBox->currentIndex()));
    if (firstIn(PlanField::D0, PlanField::D0))
        return planErrorText(*first);
    GenomeFactorLabel->clear();
    if (firstIn(PlanField::Fg, PlanField::Paint))
        return planErrorText(*first);
    if (translocation) {
        const double k = read ? read->plan.k : *read.error().k;
        GenomeFactorLabel->setText(QStringLiteral("fg = ") + resultText(1 / k, 4, separator) +
                                   QStringLiteral(", K = ") + resultText(k, 4, separator));
    }
    if (first)
        return planErrorText(*first);
    return read->plan;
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
        showSelectedCase();
        showTriage();
        Q_EMIT resultsUpdated();
        return;
    }
    m_plan = std::move(*plan);
    StatusLabel->clear();
    showCurveInUse();
    std::vector<std::optional<DosePoint>> counts;
    std::vector<std::uint64_t> revisions;
    counts.reserve(static_cast<std::size_t>(m_cases->rowCount()));
    revisions.reserve(counts.capacity());
    for (int row = 0; row < m_cases->rowCount(); ++row) {
        counts.push_back(m_cases->reading(row).counts);
        revisions.push_back(m_cases->revision(row));
    }
    m_cases->setPending();
    m_runner->start(*m_plan, std::move(counts), std::move(revisions));
    showSelectedCase();
    showTriage();
}

void TCaseAssessmentWindow::caseEdited(int row) {
    const auto &counts = m_cases->reading(row).counts;
    // One case is a matter of microseconds: it is done at once, and a
    // recomputation on its way leaves this row alone (its revision moved on).
    m_cases->setResult(row, m_plan && counts ? std::optional(assessCase(*m_plan, *counts))
                                             : std::nullopt);
    if (row == selectedCase())
        showSelectedCase();
    if (!recomputing()) {
        showTriage();
        Q_EMIT resultsUpdated();
    }
}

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
    const bool shown = recomputing() && total > 0 && (done > 0 || total >= ShownAtOnceFrom);
    if (shown) {
        RecomputeProgress->setMaximum(static_cast<int>(total));
        RecomputeProgress->setValue(static_cast<int>(std::min(done, total)));
    }
    RecomputeProgress->setVisible(shown);
    CancelRecomputeButton->setVisible(shown);
}

void TCaseAssessmentWindow::CancelRecomputeClick() {
    if (!recomputing())
        return;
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

void TCaseAssessmentWindow::resultsArrived(std::vector<std::optional<CaseAssessment>> results,
                                           std::vector<std::uint64_t> revisions) {
    showRecomputeProgress(0, 0);
    m_cases->setResults(std::move(results), revisions);
    showSelectedCase();
    showTriage();
    Q_EMIT resultsUpdated();
}

bool TCaseAssessmentWindow::recomputing() const {
    return m_runner->running();
}

bool TCaseAssessmentWindow::waitForResults(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (recomputing() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !recomputing();
}

int TCaseAssessmentWindow::selectedCase() const {
    const QModelIndex current = CasesTable->currentIndex();
    if (current.isValid())
        return current.row();
    return m_cases->rowCount() > 0 ? 0 : -1;
}

void TCaseAssessmentWindow::selectCase(int row) {
    CasesTable->setCurrentIndex(m_cases->index(row, CasesModel::IdColumn));
    showSelectedCase();
}

void TCaseAssessmentWindow::showSelectedCase() {
    const char separator = decimalSeparator();
    ResultsTable->setRowCount(0);
    CaseNotesLabel->clear();
    PartialLabel->clear();
    ScreeningLabel->clear();
    const int row = selectedCase();
    const QString yieldTitle = AssayBox->currentIndex() == 1
                                   ? QStringLiteral("Translocations per cell (genome equivalent)")
                                   : QStringLiteral("Dicentrics per cell");
    std::optional<CaseMarks> marks;
    const auto drawCurve = [&] {
        if (!m_plan) {
            CurveChart->setChart(Chart{});
            return;
        }
        Chart chart = curveChart(m_plan->curve, marks, yieldTitle.toStdString(), separator);
        if (marks)
            chart.title += ", the case by " + std::string(nameOf(m_plan->primary));
        CurveChart->setChart(chart);
    };
    if (row < 0) {
        CaseLabel->clear();
        drawCurve();
        return;
    }
    const QString label = m_cases->label(row);
    const CasesModel::Reading &reading = m_cases->reading(row);
    if (reading.error) {
        CaseLabel->setText(label + QStringLiteral(": ") + QString::fromStdString(*reading.error));
        drawCurve();
        return;
    }
    if (!reading.counts) {
        CaseLabel->setText(label + QStringLiteral(": no counts yet."));
        drawCurve();
        return;
    }
    if (m_cases->pending(row)) {
        CaseLabel->setText(label + QStringLiteral(": computing\u2026"));
        drawCurve();
        return;
    }
    const auto &result = m_cases->result(row);
    if (!m_plan || !result) {
        CaseLabel->setText(label);
        drawCurve();
        return;
    }
    const CaseSummary &s = result->summary;
    QString caseText = label + QStringLiteral(": N = ") + QString::number(s.cells) +
                       QStringLiteral(", X = ") + QString::number(s.aberrations) +
                       QStringLiteral(", y = ") + resultText(s.yield, DoseDecimals, separator);
    if (s.dispersionIndex)
        caseText +=
            QStringLiteral(", DI = ") + resultText(*s.dispersionIndex, IndexDecimals, separator);
    if (s.u) {
        caseText += QStringLiteral(", u = ") + resultText(*s.u, IndexDecimals, separator);
        if (std::abs(*s.u) > DispersionTestLimit)
            caseText += *s.u > 0 ? QStringLiteral(" (over-dispersed)")
                                 : QStringLiteral(" (under-dispersed)");
    }
    CaseLabel->setText(caseText);

    const auto put = [this](int r, int column, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        if (column != MethodColumn && column != NoteColumn)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ResultsTable->setItem(r, column, item);
        if (column == NoteColumn)
            item->setToolTip(text);
    };
    const auto putBounds = [&](int r, int first, const Bounds &b) {
        put(r, first, resultText(b.value, DoseDecimals, separator));
        put(r, first + 1, resultText(b.lower, DoseDecimals, separator));
        put(r, first + 2, resultText(b.upper, DoseDecimals, separator));
    };
    // The program's own sentences, with their numbers in the user's notation.
    const auto noteText = [separator](const std::string &text) {
        return QString::fromStdString(numbersInNotation(text, separator));
    };
    const int methods = static_cast<int>(result->estimates.size());
    ResultsTable->setRowCount(methods + (result->partial ? 1 : 0));
    for (int i = 0; i < methods; ++i) {
        const DoseEstimate &e = result->estimates[static_cast<std::size_t>(i)];
        put(i, MethodColumn, methodCaption(e.method));
        putBounds(i, YieldColumn, e.yield);
        putBounds(i, DoseColumn, e.dose);
        put(i, NoteColumn, estimateNote(e, separator));
        if (e.method == m_plan->primary) {
            // The row whose dose stands for the case.
            ResultsTable->item(i, MethodColumn)
                ->setText(methodCaption(e.method) + QStringLiteral(" (primary)"));
            for (int column = 0; column < ResultColumnCount; ++column) {
                QTableWidgetItem *item = ResultsTable->item(i, column);
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
        }
    }
    if (result->partial) {
        put(methods, MethodColumn, QStringLiteral("Dolphin"));
        if (*result->partial) {
            const PartialBodyEstimate &p = **result->partial;
            putBounds(methods, YieldColumn, p.yield);
            putBounds(methods, DoseColumn, p.dose);
            put(methods, NoteColumn,
                QStringLiteral("partial body") +
                    (p.note ? QStringLiteral(": ") + noteText(*p.note) : QString()));
            const Bounds &f = p.fractionIrradiated;
            PartialLabel->setText(
                QStringLiteral("Partial body (Dolphin): f = ") +
                resultText(p.fractionOfCells, DoseDecimals, separator) +
                QStringLiteral(" of the cells scored; \u03bb = ") +
                resultText(p.yield.value, DoseDecimals, separator) + QStringLiteral(" (") +
                resultText(p.yield.lower, DoseDecimals, separator) + QStringLiteral(" to ") +
                resultText(p.yield.upper, DoseDecimals, separator) + QStringLiteral("); dose ") +
                resultText(p.dose.value, DoseDecimals, separator) + QStringLiteral(" Gy (") +
                resultText(p.dose.lower, DoseDecimals, separator) + QStringLiteral(" to ") +
                resultText(p.dose.upper, DoseDecimals, separator) +
                QStringLiteral("); fraction of the body irradiated F = ") +
                resultText(f.value, DoseDecimals, separator) + QStringLiteral(" (") +
                resultText(f.lower, DoseDecimals, separator) + QStringLiteral(" to ") +
                resultText(f.upper, DoseDecimals, separator) + QStringLiteral(")."));
        } else {
            const QString why = noteText(result->partial->error());
            put(methods, NoteColumn, why);
            PartialLabel->setText(QStringLiteral("Partial body (Dolphin): no estimate: ") + why);
        }
    }

    QStringList notes;
    for (const std::string &note : result->notes)
        notes << noteText(note);
    CaseNotesLabel->setText(notes.join(u'\n'));

    const auto limits = caseScreening(*m_plan, s.cells);
    const QString background =
        m_plan->assay == Assay::Translocation
            ? QStringLiteral("the expected background count of translocations")
            : QStringLiteral("the curve's background C");
    if (limits) {
        ScreeningLabel->setText(
            QStringLiteral("Screening of %1 cells against %6: decision threshold %2 aberrations "
                           "(%3 Gy), detection limit %4 aberrations (%5 Gy).")
                .arg(QString::number(limits->cells), QString::number(limits->decisionThreshold),
                     resultText(limits->doseAtDecisionThreshold, DoseDecimals, separator),
                     resultText(limits->detectionLimit, 2, separator),
                     resultText(limits->doseAtDetectionLimit, DoseDecimals, separator),
                     background));
    } else {
        ScreeningLabel->setText(QStringLiteral("No screening limits: ") +
                                QString::fromStdString(limits.error()));
    }
    if (const DoseEstimate *primary = result->estimateBy(m_plan->primary))
        marks = CaseMarks{primary->yield, primary->dose};
    drawCurve();
}

void TCaseAssessmentWindow::showTriage() {
    std::vector<TriageRow> rows;
    if (m_plan && !recomputing()) {
        for (int row = 0; row < m_cases->rowCount(); ++row) {
            const auto &result = m_cases->result(row);
            if (!result)
                continue;
            const DoseEstimate *primary = result->estimateBy(m_plan->primary);
            rows.push_back({m_cases->label(row).toStdString(), primary ? primary->dose : Bounds{}});
        }
    }
    Chart chart;
    if (rows.size() >= 2) {
        chart = triageChart(rows, m_bands, decimalSeparator());
        chart.title += ", doses by " + std::string(nameOf(m_plan->primary));
    }
    TriageChart->setChart(chart);
}

void TCaseAssessmentWindow::bandsEdited() {
    const char separator = decimalSeparator();
    const auto bandText = [separator](double value) {
        return QString::fromStdString(FormatData(value, 4, separator));
    };
    const auto low = decimalFieldValue(LowBandEdit->text().toStdString(), separator);
    const auto high = decimalFieldValue(HighBandEdit->text().toStdString(), separator);
    if (low && high && *low == m_bands.low && *high == m_bands.high)
        return;
    if (!low || !high || !std::isfinite(*low) || !std::isfinite(*high) || *low < 0 ||
        !(*low < *high)) {
        // The old bands go back first, so that the focus the message takes
        // finds nothing left to check.
        LowBandEdit->setText(bandText(m_bands.low));
        HighBandEdit->setText(bandText(m_bands.high));
        warn(QStringLiteral("The dose bands must be two doses in Gy, the low one from 0 and "
                            "below the high one; the bands stay %1 and %2 Gy.")
                 .arg(bandText(m_bands.low), bandText(m_bands.high)));
        return;
    }
    m_bands = {*low, *high};
    showTriage();
}

void TCaseAssessmentWindow::warn(const QString &text) {
    platform().showWarning(this, text);
}

void TCaseAssessmentWindow::AddCaseClick() {
    m_cases->addCase();
    m_unsaved = true;
    selectCase(m_cases->rowCount() - 1);
}

void TCaseAssessmentWindow::RemoveCaseClick() {
    const QModelIndex current = CasesTable->currentIndex();
    if (!current.isValid())
        return;
    m_cases->removeCase(current.row());
    m_unsaved = true;
    if (m_cases->rowCount() == 0)
        m_cases->addCase();
    // A recomputation on its way finds the rows by their revisions when it
    // arrives, so it goes on.
    showSelectedCase();
    showTriage();
    if (!recomputing())
        Q_EMIT resultsUpdated();
}

void TCaseAssessmentWindow::OpenCurveClick() {
    const auto fileName = platform().chooseFile(this, OpenCurveDialog);
    if (fileName)
        openCurveFrom(*fileName);
}

void TCaseAssessmentWindow::openCurveFrom(const QString &path) {
    const std::optional<QString> fileName = path;
    QString reason;
    const auto text = readRegularFile(*fileName, LargestCurveFile, &reason);
    if (!text) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotReadFile) + *fileName +
                                 QStringLiteral(": ") + reason);
        return;
    }
    auto curve = readCurveJson(*text, fileName->toStdString());
    if (!curve) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromStdString(curve.error().text()));
        return;
    }
    m_fileCurve = std::move(*curve);
    m_fileCurveName = *fileName;
    m_recentCurves->add(*fileName);
    {
        const QSignalBlocker blocker(CurveSourceBox);
        CurveSourceBox->setCurrentIndex(CurveFromFile);
    }
    m_previousSource = CurveFromFile;
    enableInputs();
    planChanged();
}

void TCaseAssessmentWindow::ImportCasesClick() {
    const auto fileName = platform().chooseFile(this, ImportCasesDialog);
    if (fileName)
        importCasesFrom(*fileName);
}

void TCaseAssessmentWindow::importCasesFrom(const QString &path) {
    const std::optional<QString> fileName = path;
    QString reason;
    const auto text = readRegularFile(*fileName, LargestCasesFile, &reason);
    if (!text) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotReadFile) + *fileName +
                                 QStringLiteral(": ") + reason);
        return;
    }
    // Line by line through the reader, as readCasesCsv() does, to tell a
    // refused header (nothing is taken) from bad rows (the good ones are).
    const std::string name = fileName->toStdString();
    CasesReader reader(name);
    std::vector<CaseRow> cases;
    std::vector<std::string> errors;
    const std::string_view all(*text);
    for (std::size_t start = 0; start < all.size() && !reader.failed();) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        if (auto result = reader.read(all.substr(start, end - start))) {
            if (!*result)
                errors.push_back(result->error().text());
            else if ((*result)->counts.distribution.size() >
                     static_cast<std::size_t>(CasesModel::LargestHighestCount + 1))
                errors.push_back(FileError{name, (*result)->line, 0,
                                           "more than C30: the table shows cells with up to 30 "
                                           "aberrations"}
                                     .text());
            else
                cases.push_back(std::move(**result));
        }
        start = end + 1;
    }
    if (const auto empty = reader.finish())
        errors.push_back(empty->text());
    const auto listed = [&errors](QString message) {
        for (std::size_t i = 0; i < errors.size() && i < BadRowsNamed; ++i)
            message += QStringLiteral("\n") + QString::fromStdString(errors[i]);
        if (errors.size() > BadRowsNamed)
            message += QStringLiteral("\nand %1 more.").arg(errors.size() - BadRowsNamed);
        return message;
    };
    if (reader.failed() || cases.empty()) {
        // Nothing to take: the table stays as it was.
        QString message;
        if (reader.failed() || errors.size() == 1)
            message = QString::fromStdString(errors.front());
        else if (errors.empty())
            message = QStringLiteral("%1: no case in the file.").arg(*fileName);
        else
            message = listed(QStringLiteral("No row of %1 could be read.\n").arg(*fileName));
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption), message);
        return;
    }
    bool append = false;
    if (m_cases->hasContent()) {
        const int answer = platform().ask(
            this, QStringLiteral("Import Cases"),
            QStringLiteral("The table holds cases already. Append the %1 cases of %2 after them, "
                           "or replace them?")
                .arg(cases.size())
                .arg(*fileName),
            {QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Cancel")});
        if (answer != 0 && answer != 1)
            return;
        append = answer == 0;
    }
    const int firstNew = append ? m_cases->rowCount() : 0;
    if (append)
        m_cases->appendCases(cases);
    else
        m_cases->setCases(cases);
    // The rows the history knows are gone or moved.
    m_casesEditing->clearHistory();
    m_recentCases->add(*fileName);
    // Replaced by a whole file, the table is that file; appended to, or with
    // rows left out, it is a set of cases no file holds yet.
    m_unsaved = append || !errors.empty();
    {
        const QSignalBlocker blocker(HighestCountBox);
        HighestCountBox->setValue(m_cases->highestCount());
    }
    selectCase(std::min(firstNew, m_cases->rowCount() - 1));
    planChanged();
    if (!errors.empty())
        warn(listed(QStringLiteral("%1 rows could not be read and were left out; the other "
                                   "%2 cases were imported.\n")
                        .arg(errors.size())
                        .arg(cases.size())));
}

std::optional<TCaseAssessmentWindow::CasesToWrite>
TCaseAssessmentWindow::casesWithResults(std::optional<int> onlyRow, const QString &action) {
    if (!m_plan) {
        warn(QStringLiteral("No results to ") + action + QStringLiteral(": ") +
             StatusLabel->text());
        return std::nullopt;
    }
    CasesToWrite out;
    const int first = onlyRow.value_or(0);
    const int end = onlyRow ? *onlyRow + 1 : m_cases->rowCount();
    for (int row = first; row < end; ++row) {
        const CasesModel::Reading &reading = m_cases->reading(row);
        if (reading.error) {
            warn(QStringLiteral("Row %1: %2. Correct the case or remove it before you %3.")
                     .arg(row + 1)
                     .arg(QString::fromStdString(*reading.error), action));
            return std::nullopt;
        }
        if (!reading.counts)
            continue;
        const auto &shown = m_cases->result(row);
        const bool ready = shown && !m_cases->pending(row);
        if (!ready)
            out.unassessed.push_back(out.cases.size());
        out.cases.push_back({m_cases->id(row), *reading.counts, ready ? *shown : CaseAssessment{}});
    }
    if (out.cases.empty()) {
        warn(QStringLiteral("There is no case to ") + action + QStringLiteral("."));
        return std::nullopt;
    }
    return out;
}

namespace {

// The results the window had not got yet, assessed by the work that writes
// them; the first share of its progress. False when cancelled.
bool assessUnassessed(std::vector<ReportCase> &cases, const std::vector<std::size_t> &unassessed,
                      const AssessmentPlan &plan, WorkProgress &progress, double share) {
    for (std::size_t i = 0; i < unassessed.size(); ++i) {
        if (progress.cancelled)
            return false;
        ReportCase &c = cases[unassessed[i]];
        c.assessment = assessCase(plan, c.counts);
        progress.fraction =
            share * static_cast<double>(i + 1) / static_cast<double>(unassessed.size());
    }
    return !progress.cancelled;
}

} // namespace

void TCaseAssessmentWindow::ExportResultsClick() {
    auto cases = casesWithResults(std::nullopt, QStringLiteral("export"));
    if (!cases)
        return;
    const auto fileName = platform().chooseFile(this, ExportResultsDialog);
    if (!fileName)
        return;
    const AssessmentPlan plan = *m_plan;
    QString error;
    const bool done = runWithProgress(
        this, QStringLiteral("Exporting the results\u2026"), [&](WorkProgress &progress) {
            if (!assessUnassessed(cases->cases, cases->unassessed, plan, progress, 0.5))
                return;
            std::string csv = resultsCsvHeader(plan.partial);
            const std::size_t n = cases->cases.size();
            for (std::size_t i = 0; i < n; ++i) {
                if (progress.cancelled)
                    return;
                const ReportCase &c = cases->cases[i];
                csv += resultsCsvRows(c.id, c.assessment, plan.partial);
                progress.fraction = 0.5 + 0.4 * static_cast<double>(i + 1) / static_cast<double>(n);
            }
            // Written beside the old file and put in its place only when complete.
            error = saveWhole(*fileName, QByteArray::fromStdString(csv));
        });
    if (!done)
        return; // cancelled: any old file stays as it was
    if (!error.isEmpty())
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotWriteFile) + *fileName +
                                 QStringLiteral(": ") + error);
}

bool TCaseAssessmentWindow::casesUnsaved() const {
    return m_unsaved && m_cases->hasContent();
}

bool TCaseAssessmentWindow::SaveCasesClick() {
    std::vector<CaseRow> rows;
    for (int row = 0; row < m_cases->rowCount(); ++row) {
        const CasesModel::Reading &reading = m_cases->reading(row);
        if (reading.error) {
            warn(QStringLiteral("Row %1: %2. Correct the case or remove it before you save the "
                                "cases.")
                     .arg(row + 1)
                     .arg(QString::fromStdString(*reading.error)));
            return false;
        }
        if (!reading.counts) {
            if (m_cases->id(row)) {
                warn(QStringLiteral("Row %1 has an ID but no counts. Type its counts or remove "
                                    "it before you save the cases.")
                         .arg(row + 1));
                return false;
            }
            continue; // an empty row is no case
        }
        rows.push_back({m_cases->id(row), *reading.counts, 0});
    }
    if (rows.empty()) {
        warn(QStringLiteral("There is no case to save."));
        return false;
    }
    const auto text = casesCsv(rows);
    if (!text) {
        warn(QString::fromStdString(text.error().reason) + u'.');
        return false;
    }
    const auto fileName = platform().chooseFile(this, SaveCasesDialog);
    if (!fileName)
        return false;
    // Written beside the old file and put in its place only when complete.
    const QString error = saveWhole(*fileName, QByteArray::fromStdString(*text));
    if (!error.isEmpty()) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotWriteFile) + *fileName +
                                 QStringLiteral(": ") + error);
        return false;
    }
    m_unsaved = false;
    m_recentCases->add(*fileName);
    return true;
}

void TCaseAssessmentWindow::closeEvent(QCloseEvent *event) {
    if (!casesUnsaved()) {
        event->accept();
        return;
    }
    const int answer = platform().ask(
        this, QStringLiteral("Case Assessment"),
        QStringLiteral("The cases were changed and are not saved. Save them before the window "
                       "closes?"),
        {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")});
    if (answer == 0 && SaveCasesClick()) {
        event->accept();
        return;
    }
    if (answer == 1) {
        // The window is only hidden: what is discarded must not be there
        // when it opens again.
        m_runner->cancel();
        m_cases->setCases({});
        m_cases->addCase();
        m_casesEditing->clearHistory();
        m_unsaved = false;
        selectCase(0);
        planChanged();
        event->accept();
        return;
    }
    event->ignore();
}
