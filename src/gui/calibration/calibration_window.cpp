// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/calibration/calibration_window.h"

#include "gui/chart/chart_view.h"
#include "gui/widgets/named.h"
#include "gui/widgets/recent_files.h"
#include "gui/widgets/table_editing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

using namespace karvela;

namespace {

constexpr int DefaultHighestCount = 5;
// A calibration has tens of dose points; a paste far longer is a mistake.
constexpr int LargestPastedRows = 10000;

} // namespace

TCalibrationWindow::TCalibrationWindow(const QStringList &pageNames, QWidget *parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("CalibrationWindow"));
    setWindowTitle(QStringLiteral("Calibration Curve"));
    buildControls(pageNames);
    const QString curveFilter =
        QStringLiteral("Curve files (*.kvcurve)|*.kvcurve|All files (*.*)|*.*");
    ImportDialog = openFileDialog(
        QStringLiteral("ImportCountsDialog"), QStringLiteral("Import Counts"),
        QStringLiteral("Counts files (*.csv)|*.csv|All files (*.*)|*.*"), QStringLiteral(".csv"));
    SaveCountsDialog = saveFileDialog(
        QStringLiteral("SaveCountsDialog"), QStringLiteral("Save Counts As"),
        QStringLiteral("Counts files (*.csv)|*.csv|All files (*.*)|*.*"), QStringLiteral(".csv"));
    OpenCurveDialog =
        openFileDialog(QStringLiteral("OpenCurveDialog"), QStringLiteral("Open Curve"), curveFilter,
                       QStringLiteral(".kvcurve"));
    SaveCurveDialog =
        saveFileDialog(QStringLiteral("SaveCurveDialog"), QStringLiteral("Save Curve As"),
                       curveFilter, QStringLiteral(".kvcurve"));
    SaveReportDialog = reportDialog();
    giveShortcut(ImportButton, QKeySequence(Qt::CTRL | Qt::Key_O),
                 QStringLiteral("Import dose points from a counts file"));
    giveShortcut(SaveCurveButton, QKeySequence(Qt::CTRL | Qt::Key_S),
                 QStringLiteral("Save the curve, with its points and record, as a curve file"));
    giveShortcut(SaveReportButton, QKeySequence(Qt::CTRL | Qt::Key_P),
                 QStringLiteral("Save a report of the curve as a PDF file"));
    resize(1100, 720);
}

void TCalibrationWindow::buildControls(const QStringList &pageNames) {
    // The dose points.
    auto *points = new QGroupBox(QStringLiteral("Dose points"));
    m_points = new DosePointsModel(DefaultHighestCount, this);
    PointsTable = new QTableView;
    PointsTable->setModel(m_points);
    PointsTable->setObjectName(QStringLiteral("PointsTable"));
    PointsTable->verticalHeader()->setDefaultSectionSize(24);
    PointsTable->horizontalHeader()->setDefaultSectionSize(58);
    PointsTable->setMinimumHeight(120);
    ImportButton = namedButton(QStringLiteral("ImportButton"), QStringLiteral("Import Counts..."));
    SaveCountsButton =
        namedButton(QStringLiteral("SaveCountsButton"), QStringLiteral("Save Counts..."));
    AddRowButton = namedButton(QStringLiteral("AddRowButton"), QStringLiteral("Add Row"));
    RemoveRowButton = namedButton(QStringLiteral("RemoveRowButton"), QStringLiteral("Remove Row"));
    HighestCountBox = new QSpinBox;
    HighestCountBox->setObjectName(QStringLiteral("HighestCountBox"));
    HighestCountBox->setRange(1, DosePointsModel::LargestHighestCount);
    auto *highestLabel = new QLabel(QStringLiteral("Up to k aberrations per cell, k:"));
    highestLabel->setBuddy(HighestCountBox);
    m_recentCounts = new RecentFiles(QStringLiteral("calibration/counts"), this);
    QToolButton *recentCounts = m_recentCounts->createButton(this);
    recentCounts->setObjectName(QStringLiteral("RecentCountsButton"));
    recentCounts->setToolTip(QStringLiteral("Counts files opened lately"));
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addWidget(ImportButton);
    fileButtons->addWidget(recentCounts);
    fileButtons->addWidget(SaveCountsButton);
    fileButtons->addStretch();
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(AddRowButton);
    rowButtons->addWidget(RemoveRowButton);
    rowButtons->addStretch();
    rowButtons->addWidget(highestLabel);
    rowButtons->addWidget(HighestCountBox);
    auto *hint = new QLabel(QStringLiteral(
        "Enter each dose with either N and X, or the cells with 0, 1, ... k aberrations. "
        "|u| > 1.96 is marked in red."));
    hint->setWordWrap(true);
    auto *pointsLayout = new QVBoxLayout(points);
    pointsLayout->addLayout(fileButtons);
    pointsLayout->addWidget(PointsTable, 1);
    pointsLayout->addLayout(rowButtons);
    pointsLayout->addWidget(hint);

    // The fit.
    auto *fit = new QGroupBox(QStringLiteral("Fit"));
    ModelBox = namedChoices(QStringLiteral("ModelBox"),
                            {QStringLiteral("Linear-quadratic: C + \u03b1D + \u03b2D\u00b2"),
                             QStringLiteral("Linear: C + \u03b1D")});
    FamilyBox = namedChoices(QStringLiteral("FamilyBox"),
                             {QStringLiteral("Automatic (quasi-Poisson when over-dispersed)"),
                              QStringLiteral("Poisson"), QStringLiteral("Quasi-Poisson"),
                              QStringLiteral("Negative binomial (the cells' counts)")});
    WeightsBox = namedChoices(QStringLiteral("WeightsBox"),
                              {QStringLiteral("None"), QStringLiteral("1/DI of each dose point")});
    AssayBox = namedChoices(QStringLiteral("AssayBox"),
                            {QStringLiteral("Dicentrics"), QStringLiteral("Translocations"),
                             QStringLiteral("Micronuclei")});
    FixedBackgroundBox = new QCheckBox(QStringLiteral("Fixed background C:"));
    FixedBackgroundBox->setObjectName(QStringLiteral("FixedBackgroundBox"));
    BackgroundEdit = new QLineEdit;
    BackgroundEdit->setObjectName(QStringLiteral("BackgroundEdit"));
    BackgroundEdit->setEnabled(false);
    FitButton = namedButton(QStringLiteral("FitButton"), QStringLiteral("Fit"));
    auto *fitLayout = new QGridLayout(fit);
    const auto row = [fitLayout](int at, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        fitLayout->addWidget(label, at, 0);
        fitLayout->addWidget(field, at, 1);
    };
    row(0, QStringLiteral("&Model:"), ModelBox);
    row(1, QStringLiteral("F&amily:"), FamilyBox);
    row(2, QStringLiteral("&Weights:"), WeightsBox);
    row(3, QStringLiteral("A&ssay:"), AssayBox);
    fitLayout->addWidget(FixedBackgroundBox, 4, 0);
    fitLayout->addWidget(BackgroundEdit, 4, 1);
    fitLayout->addWidget(FitButton, 5, 1, Qt::AlignRight);
    fitLayout->setColumnStretch(1, 1);

    // The results and the plot.
    ResultsText = new QPlainTextEdit;
    ResultsText->setObjectName(QStringLiteral("ResultsText"));
    ResultsText->setReadOnly(true);
    ResultsText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ResultsText->setMinimumHeight(100);
    CurvePlot = new ChartView;
    CurvePlot->setObjectName(QStringLiteral("CurvePlot"));
    CurvePlot->setMinimumSize(280, 180);

    // The curve's way out: its file, with what it records, and the pages.
    auto *curveBox = new QGroupBox(QStringLiteral("Curve"));
    RadiationEdit = new QLineEdit;
    RadiationEdit->setObjectName(QStringLiteral("RadiationEdit"));
    RadiationEdit->setPlaceholderText(QStringLiteral("e.g. Co-60 gamma rays"));
    DoseRateEdit = new QLineEdit;
    DoseRateEdit->setObjectName(QStringLiteral("DoseRateEdit"));
    DoseRateEdit->setPlaceholderText(QStringLiteral("e.g. 0.5 Gy/min"));
    LaboratoryEdit = new QLineEdit;
    LaboratoryEdit->setObjectName(QStringLiteral("LaboratoryEdit"));
    NotesEdit = new QPlainTextEdit;
    NotesEdit->setObjectName(QStringLiteral("NotesEdit"));
    NotesEdit->setTabChangesFocus(true);
    NotesEdit->setFixedHeight(NotesEdit->fontMetrics().lineSpacing() * 3 +
                              2 * NotesEdit->frameWidth() + 8);
    auto *record = new QGridLayout;
    const auto field = [record](int at, int column, const QString &caption, QWidget *widget) {
        auto *label = new QLabel(caption);
        label->setBuddy(widget);
        record->addWidget(label, at, column);
        record->addWidget(widget, at, column + 1);
    };
    field(0, 0, QStringLiteral("&Radiation:"), RadiationEdit);
    field(0, 2, QStringLiteral("&Dose rate:"), DoseRateEdit);
    field(1, 0, QStringLiteral("&Laboratory:"), LaboratoryEdit);
    auto *notesLabel = new QLabel(QStringLiteral("&Notes:"));
    notesLabel->setBuddy(NotesEdit);
    record->addWidget(notesLabel, 2, 0, Qt::AlignTop);
    record->addWidget(NotesEdit, 2, 1, 1, 3);
    record->setColumnStretch(1, 1);
    record->setColumnStretch(3, 1);
    OpenCurveButton =
        namedButton(QStringLiteral("OpenCurveButton"), QStringLiteral("Open Curve..."));
    SaveCurveButton =
        namedButton(QStringLiteral("SaveCurveButton"), QStringLiteral("Save Curve..."));
    TargetPageBox = namedChoices(QStringLiteral("TargetPageBox"), pageNames);
    // The pages' captions are long: the box shows as much as there is room for.
    TargetPageBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    TargetPageBox->setMinimumContentsLength(16);
    UseButton = namedButton(QStringLiteral("UseButton"), QStringLiteral("Use Coefficients"));
    m_recentCurves = new RecentFiles(QStringLiteral("curves"), this);
    QToolButton *recentCurves = m_recentCurves->createButton(this);
    recentCurves->setObjectName(QStringLiteral("RecentCurvesButton"));
    recentCurves->setToolTip(QStringLiteral("Curve files opened or saved lately"));
    auto *curveButtons = new QHBoxLayout;
    curveButtons->addWidget(recentCurves);
    curveButtons->addWidget(OpenCurveButton);
    curveButtons->addWidget(SaveCurveButton);
    SaveReportButton =
        namedButton(QStringLiteral("SaveReportButton"), QStringLiteral("Save Report As PDF..."));
    SaveReportButton->setEnabled(false);
    curveButtons->addWidget(SaveReportButton);
    curveButtons->addStretch();
    auto *useRow = new QHBoxLayout;
    auto *toLabel = new QLabel(QStringLiteral("&Page:"));
    toLabel->setBuddy(TargetPageBox);
    useRow->addWidget(toLabel);
    useRow->addWidget(TargetPageBox, 1);
    useRow->addWidget(UseButton);
    auto *curveLayout = new QVBoxLayout(curveBox);
    curveLayout->addLayout(record);
    curveLayout->addLayout(curveButtons);
    curveLayout->addLayout(useRow);

    // Side by side, each side split again, the splitters' handles let the
    // user give the table or the plot the room; on a small screen the whole
    // scrolls rather than pushing controls off the window.
    auto *left = new QSplitter(Qt::Vertical);
    left->setChildrenCollapsible(false);
    left->addWidget(points);
    left->addWidget(fit);
    left->setStretchFactor(0, 1);
    left->setStretchFactor(1, 0);
    auto *shown = new QSplitter(Qt::Vertical);
    shown->setChildrenCollapsible(false);
    shown->addWidget(CurvePlot);
    shown->addWidget(ResultsText);
    shown->setStretchFactor(0, 3);
    shown->setStretchFactor(1, 2);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(shown, 1);
    rightLayout->addWidget(curveBox);
    auto *sides = new QSplitter(Qt::Horizontal);
    sides->setObjectName(QStringLiteral("CalibrationSplitter"));
    sides->setChildrenCollapsible(false);
    sides->addWidget(left);
    sides->addWidget(right);
    sides->setStretchFactor(0, 5);
    sides->setStretchFactor(1, 4);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("CalibrationScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(sides);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    setHighestCount(DefaultHighestCount);
    showPoints();
    connectControls();
}

void TCalibrationWindow::connectControls() {
    connect(HighestCountBox, &QSpinBox::valueChanged, this,
            &TCalibrationWindow::highestCountChanged);
    connect(m_points, &DosePointsModel::edited, this, [this] {
        m_unsavedPoints = true;
        fitDerivedColumns();
        // The points changed: a curve shown would no longer be theirs.
        forgetCurve();
    });
    connect(AssayBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_curve)
            showPoints(); // the yield axis names the assay
    });
    // Undo and redo of typed and pasted cells, copy and paste as a
    // spreadsheet does, and counts files dropped on the table.
    m_editing = new TableEditing(PointsTable, {[this](const QString &path) { importCounts(path); },
                                               [this](int rows) {
                                                   if (rows > LargestPastedRows)
                                                       return false;
                                                   if (rows > m_points->rowCount())
                                                       m_points->setRowCount(rows);
                                                   return true;
                                               }});
    connect(m_editing, &TableEditing::refused, this, &TCalibrationWindow::warn);
    // An undo or redo changes cells one after another; the rows are read
    // again once all of them are back.
    connect(m_editing->undoStack(), &QUndoStack::indexChanged, this, [this] {
        fitDerivedColumns();
        forgetCurve();
    });
    connect(m_recentCounts, &RecentFiles::chosen, this, &TCalibrationWindow::importCounts);
    connect(m_recentCurves, &RecentFiles::chosen, this, [this](const QString &path) {
        if (mayReplacePoints())
            openCurve(path);
    });
    connect(FixedBackgroundBox, &QCheckBox::toggled, BackgroundEdit, &QLineEdit::setEnabled);
    connect(ImportButton, &QPushButton::clicked, this, &TCalibrationWindow::ImportClick);
    connect(SaveCountsButton, &QPushButton::clicked, this, &TCalibrationWindow::SaveCountsClick);
    connect(AddRowButton, &QPushButton::clicked, this, &TCalibrationWindow::AddRowClick);
    connect(RemoveRowButton, &QPushButton::clicked, this, &TCalibrationWindow::RemoveRowClick);
    connect(FitButton, &QPushButton::clicked, this, &TCalibrationWindow::FitClick);
    connect(OpenCurveButton, &QPushButton::clicked, this, &TCalibrationWindow::OpenCurveClick);
    connect(SaveCurveButton, &QPushButton::clicked, this, &TCalibrationWindow::SaveCurveClick);
    connect(SaveReportButton, &QPushButton::clicked, this, &TCalibrationWindow::SaveReportClick);
    connect(UseButton, &QPushButton::clicked, this, &TCalibrationWindow::UseClick);
}
