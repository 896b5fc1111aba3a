// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window's controls: the frame of the inputs on the left
// (whose groups are made in case_assessment_inputs.cpp), the cases with their
// charts and the selected case's results on the right; their names, captions,
// buddies and order.
#include "gui/assessment/case_assessment_window.h"

#include "gui/assessment/assessment_fields.h"

#include "gui/assessment/cases_model.h"
#include "gui/assessment/method_caption.h"
#include "gui/assessment/report_details_box.h"
#include "gui/chart/chart_view.h"
#include "gui/platform/notation.h"
#include "gui/widgets/named.h"
#include "gui/widgets/recent_files.h"
#include "gui/widgets/table_editing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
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
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace karvela;

using namespace karvela::assessment_fields;

void TCaseAssessmentWindow::buildControls() {
    auto *inputs = new QWidget;
    auto *inputsLayout = new QVBoxLayout(inputs);
    inputsLayout->setContentsMargins(0, 0, 0, 0);
    inputsLayout->addWidget(buildCurveGroup());
    inputsLayout->addWidget(buildAssayGroup());
    inputsLayout->addWidget(buildMethodsGroup());
    inputsLayout->addWidget(buildMixedFieldGroup());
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
    for (QLabel **label : {&HeterogeneousLabel, &BayesLabel, &MixedFieldLabel}) {
        *label = new QLabel;
        (*label)->setWordWrap(true);
        (*label)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        (*label)->setVisible(false);
    }
    HeterogeneousLabel->setObjectName(QStringLiteral("HeterogeneousLabel"));
    BayesLabel->setObjectName(QStringLiteral("BayesLabel"));
    MixedFieldLabel->setObjectName(QStringLiteral("MixedFieldLabel"));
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
    // The case's lines of text below its table scroll on their own: with the
    // partial-body, heterogeneous and mixed-field methods asked for they
    // outgrow a laptop's screen, and a line cut off would hide a limit.
    auto *lines = new QWidget;
    auto *linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    for (QLabel *label : {CaseNotesLabel, PartialLabel, HeterogeneousLabel, BayesLabel,
                          MixedFieldLabel, ScreeningLabel})
        linesLayout->addWidget(label);
    linesLayout->addStretch();
    auto *linesScroll = new QScrollArea;
    linesScroll->setObjectName(QStringLiteral("ResultLinesScroll"));
    linesScroll->setWidget(lines);
    // As the group's own background, not the window's that a scroll area paints.
    lines->setAutoFillBackground(false);
    linesScroll->viewport()->setAutoFillBackground(false);
    linesScroll->setWidgetResizable(true);
    linesScroll->setFrameShape(QFrame::NoFrame);
    linesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *tableAndLines = new QSplitter(Qt::Vertical);
    // At the least the room the empty lines and the spacing above them took,
    // where a scroll area would ask for room for its scroll bar: the results
    // keep the room they had before their lines scrolled.
    linesScroll->setMinimumHeight(lines->minimumSizeHint().height() +
                                  std::max(0, layout->spacing() - tableAndLines->handleWidth()));
    tableAndLines->setObjectName(QStringLiteral("ResultLinesSplitter"));
    tableAndLines->setChildrenCollapsible(false);
    tableAndLines->addWidget(ResultsTable);
    tableAndLines->addWidget(linesScroll);
    tableAndLines->setStretchFactor(0, 1);
    tableAndLines->setStretchFactor(1, 1);
    layout->addWidget(tableAndLines, 1);
    // On a row of its own, so that the window still fits a small screen.
    layout->addWidget(ReportDetails);
    layout->addLayout(buttons);
    return group;
}
