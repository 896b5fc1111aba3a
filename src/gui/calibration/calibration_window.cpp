// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/calibration/calibration_window.h"

#include "core/calibration/counts_csv.h"
#include "core/calibration/curve_file.h"
#include "core/calibration/curve_fit.h"
#include "core/calibration/fit_summary.h"
#include "core/messages/messages.h"
#include "core/text/decimal_text.h"
#include "gui/calibration/calibration_plot.h"
#include "gui/platform/notation.h"
#include "gui/platform/safe_read.h"
#include "gui/platform/safe_save.h"
#include "gui/widgets/named.h"
#include "gui/widgets/recent_files.h"
#include "gui/widgets/table_editing.h"

#include <QCheckBox>
#include <QCloseEvent>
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
#include <QTableWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace karvela;

namespace {

// Counts files and curve files are small; anything far larger is not one.
constexpr qint64 LargestInputFile = 16 * 1024 * 1024;
constexpr int DefaultHighestCount = 5;
constexpr int LargestHighestCount = 30;
// A calibration has tens of dose points; a paste far longer is a mistake.
constexpr int LargestPastedRows = 10000;
constexpr double NormalQuantile95 = 1.959963984540054;
// A point read from a curve file brings its dispersion index and u, which
// its totals alone cannot give; kept on the row's dose until the row is edited.
constexpr int FileIndexRole = Qt::UserRole + 1;
constexpr int FileURole = Qt::UserRole + 2;

// The shortcut written after the button's purpose, as menus show it.
void giveShortcut(QAbstractButton *button, const QKeySequence &keys, const QString &purpose) {
    button->setShortcut(keys);
    button->setToolTip(purpose + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                       QLatin1Char(')'));
}

QString withSeparator(std::string text) {
    if (decimalSeparator() == ',')
        std::replace(text.begin(), text.end(), '.', ',');
    return QString::fromStdString(text);
}

// The fewest digits that read back to the same number, in the notation in effect.
QString shortestText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return withSeparator(std::string(buffer, result.ptr));
}

// Six significant digits, in the notation in effect.
QString numberText(double value) {
    return withSeparator(QString::number(value, 'g', 6).toStdString());
}

std::optional<std::int64_t> countValue(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 16)
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return trimmed.toLongLong();
}

QString textAt(const QTableWidget *table, int row, int column) {
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

QTableWidgetItem *itemAt(QTableWidget *table, int row, int column) {
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    return item;
}

void setEditable(QTableWidgetItem *item, bool editable) {
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    item->setFlags(editable ? shown | Qt::ItemIsEditable : shown);
    item->setBackground(editable ? QBrush() : QBrush(QColor(240, 240, 240)));
}

} // namespace

TCalibrationWindow::TCalibrationWindow(const QStringList &pageNames, QWidget *parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("CalibrationWindow"));
    setWindowTitle(QStringLiteral("Calibration Curve"));
    buildControls(pageNames);
    const QString curveFilter =
        QStringLiteral("Curve files (*.kvcurve)|*.kvcurve|All files (*.*)|*.*");
    ImportDialog = {QStringLiteral("ImportCountsDialog"),
                    FileDialogSetup::Kind::Open,
                    QStringLiteral("Import Counts"),
                    QStringLiteral("Counts files (*.csv)|*.csv|All files (*.*)|*.*"),
                    QStringLiteral(".csv"),
                    QString(),
                    false,
                    false};
    SaveCountsDialog = {QStringLiteral("SaveCountsDialog"),
                        FileDialogSetup::Kind::Save,
                        QStringLiteral("Save Counts As"),
                        QStringLiteral("Counts files (*.csv)|*.csv|All files (*.*)|*.*"),
                        QStringLiteral(".csv"),
                        QString(),
                        true,
                        true};
    OpenCurveDialog = {QStringLiteral("OpenCurveDialog"),
                       FileDialogSetup::Kind::Open,
                       QStringLiteral("Open Curve"),
                       curveFilter,
                       QStringLiteral(".kvcurve"),
                       QString(),
                       false,
                       false};
    SaveCurveDialog = {QStringLiteral("SaveCurveDialog"),
                       FileDialogSetup::Kind::Save,
                       QStringLiteral("Save Curve As"),
                       curveFilter,
                       QStringLiteral(".kvcurve"),
                       QString(),
                       true,
                       true};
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
    PointsTable = new QTableWidget(0, 0);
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
    HighestCountBox->setRange(1, LargestHighestCount);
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
                              QStringLiteral("Poisson"), QStringLiteral("Quasi-Poisson")});
    WeightsBox = namedChoices(QStringLiteral("WeightsBox"),
                              {QStringLiteral("None"), QStringLiteral("1/DI of each dose point")});
    AssayBox = namedChoices(QStringLiteral("AssayBox"),
                            {QStringLiteral("Dicentrics"), QStringLiteral("Translocations")});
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
    CurvePlot = new CalibrationPlot;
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
    PointsTable->setRowCount(1);
    refreshRow(0);

    connect(HighestCountBox, &QSpinBox::valueChanged, this,
            &TCalibrationWindow::highestCountChanged);
    connect(PointsTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_updating)
            return;
        // What a curve file said of the row's point is no longer about it.
        if (QTableWidgetItem *dose = PointsTable->item(item->row(), DoseColumn)) {
            m_updating = true;
            dose->setData(FileIndexRole, QVariant());
            dose->setData(FileURole, QVariant());
            m_updating = false;
        }
        m_unsavedPoints = true;
        refreshRow(item->row());
        // The points changed: a curve shown would no longer be theirs.
        forgetCurve();
    });
    // Undo and redo of typed and pasted cells, copy and paste as a
    // spreadsheet does, and counts files dropped on the table.
    m_editing = new TableEditing(PointsTable, {[this](const QString &path) { importCounts(path); },
                                               [this](int rows) {
                                                   if (rows > LargestPastedRows)
                                                       return false;
                                                   const int before = PointsTable->rowCount();
                                                   if (rows > before) {
                                                       m_updating = true;
                                                       PointsTable->setRowCount(rows);
                                                       m_updating = false;
                                                       for (int row = before; row < rows; ++row)
                                                           refreshRow(row);
                                                   }
                                                   return true;
                                               }});
    connect(m_editing, &TableEditing::refused, this, &TCalibrationWindow::warn);
    // An undo or redo changes cells one after another; the rows are read
    // again once all of them are back.
    connect(m_editing->undoStack(), &QUndoStack::indexChanged, this, [this] {
        for (int row = 0; row < PointsTable->rowCount(); ++row)
            refreshRow(row);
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

void TCalibrationWindow::setHighestCount(int k) {
    m_updating = true;
    HighestCountBox->setValue(k);
    QStringList headers{QStringLiteral("D (Gy)"), QStringLiteral("N"),  QStringLiteral("X"),
                        QStringLiteral("y"),      QStringLiteral("DI"), QStringLiteral("u")};
    for (int i = 0; i <= k; ++i)
        headers << QStringLiteral("C%1").arg(i);
    PointsTable->setColumnCount(static_cast<int>(headers.size()));
    PointsTable->setHorizontalHeaderLabels(headers);
    for (int column : {YieldColumn, IndexColumn})
        PointsTable->setColumnWidth(column, 76);
    m_updating = false;
    for (int row = 0; row < PointsTable->rowCount(); ++row)
        refreshRow(row);
}

void TCalibrationWindow::highestCountChanged(int k) {
    if (m_updating)
        return;
    const int shown = PointsTable->columnCount() - FirstCountColumn - 1;
    // Columns that hold counts are not dropped.
    for (int c = FirstCountColumn + k + 1; c <= FirstCountColumn + shown; ++c) {
        for (int row = 0; row < PointsTable->rowCount(); ++row) {
            if (!textAt(PointsTable, row, c).trimmed().isEmpty()) {
                warn(QStringLiteral("C%1 holds counts; clear them before removing the column.")
                         .arg(c - FirstCountColumn));
                setHighestCount(shown);
                return;
            }
        }
    }
    setHighestCount(k);
}

TCalibrationWindow::RowReading TCalibrationWindow::readRow(int row) const {
    const int k = HighestCountBox->value();
    const int last = FirstCountColumn + k;
    bool anyText = false;
    bool anyCount = false;
    for (int c = DoseColumn; c <= last; ++c) {
        // The derived columns are the window's, not the user's: a row
        // whose typed cells are all cleared is empty again.
        if (c == YieldColumn || c == IndexColumn || c == UColumn)
            continue;
        if (textAt(PointsTable, row, c).trimmed().isEmpty())
            continue;
        anyText = true;
        anyCount = anyCount || c >= FirstCountColumn;
    }
    if (!anyText)
        return EmptyRow{};
    const QString where = QStringLiteral("Row %1").arg(row + 1);
    const auto refusal = [&where](const QString &why) {
        return QString(where + why).toStdString();
    };
    const QString doseText = textAt(PointsTable, row, DoseColumn);
    const auto dose = decimalFieldValue(doseText.toStdString(), decimalSeparator());
    if (!dose)
        return refusal(QStringLiteral(": the dose \"%1\" is no number.").arg(doseText));
    DosePoint point;
    if (anyCount) {
        std::vector<std::int64_t> distribution;
        for (int c = FirstCountColumn; c <= last; ++c) {
            const QString text = textAt(PointsTable, row, c);
            const auto count =
                text.trimmed().isEmpty() ? std::optional<std::int64_t>(0) : countValue(text);
            if (!count)
                return refusal(QStringLiteral(", C%1: \"%2\" is no whole number of cells.")
                                   .arg(c - FirstCountColumn)
                                   .arg(text));
            distribution.push_back(*count);
        }
        while (distribution.size() > 1 && distribution.back() == 0)
            distribution.pop_back();
        point = pointFromDistribution(*dose, std::move(distribution));
    } else {
        const auto cells = countValue(textAt(PointsTable, row, CellsColumn));
        const auto aberrations = countValue(textAt(PointsTable, row, AberrationsColumn));
        if (!cells || !aberrations)
            return refusal(QStringLiteral(": N and X must both be whole numbers."));
        point = pointFromTotals(*dose, *cells, *aberrations);
    }
    if (const auto problem = checkPoint(point))
        return where.toStdString() + ": " + *problem;
    return point;
}

void TCalibrationWindow::refreshRow(int row) {
    m_updating = true;
    const RowReading reading = readRow(row);
    const auto *point = std::get_if<DosePoint>(&reading);
    const bool fromDistribution = point && !point->distribution.empty();
    QTableWidgetItem *cells = itemAt(PointsTable, row, CellsColumn);
    QTableWidgetItem *aberrations = itemAt(PointsTable, row, AberrationsColumn);
    setEditable(cells, !fromDistribution);
    setEditable(aberrations, !fromDistribution);
    if (fromDistribution) {
        cells->setText(QString::number(point->cells));
        aberrations->setText(QString::number(point->aberrations));
    }
    QTableWidgetItem *yield = itemAt(PointsTable, row, YieldColumn);
    QTableWidgetItem *index = itemAt(PointsTable, row, IndexColumn);
    QTableWidgetItem *u = itemAt(PointsTable, row, UColumn);
    for (QTableWidgetItem *derived : {yield, index, u}) {
        setEditable(derived, false);
        derived->setText(QString());
        derived->setToolTip(QString());
        derived->setForeground(QBrush());
    }
    if (const auto *error = std::get_if<std::string>(&reading)) {
        yield->setText(QStringLiteral("?"));
        yield->setToolTip(QString::fromStdString(*error));
        yield->setForeground(Qt::red);
    } else if (point) {
        yield->setText(numberText(static_cast<double>(point->aberrations) /
                                  static_cast<double>(point->cells)));
        std::optional<double> shownIndex;
        std::optional<double> shownU;
        if (const auto dispersion = dispersionOf(*point)) {
            shownIndex = dispersion->index;
            shownU = dispersion->u;
        } else if (const QTableWidgetItem *dose = PointsTable->item(row, DoseColumn)) {
            // A curve file's point: its DI and u as the file has them.
            const QVariant fileIndex = dose->data(FileIndexRole);
            const QVariant fileU = dose->data(FileURole);
            if (fileIndex.isValid())
                shownIndex = fileIndex.toDouble();
            if (fileU.isValid())
                shownU = fileU.toDouble();
        }
        if (shownIndex && std::isfinite(*shownIndex))
            index->setText(numberText(*shownIndex));
        if (shownU && std::isfinite(*shownU)) {
            u->setText(localFormatData(*shownU, 2));
            if (std::abs(*shownU) > DispersionTestLimit) {
                u->setForeground(Qt::red);
                u->setToolTip(*shownU > 0 ? QStringLiteral("Over-dispersed at the 5% level")
                                          : QStringLiteral("Under-dispersed at the 5% level"));
            }
        }
    }
    // A number cut short to "0...." would read as another number: the
    // derived columns grow to show their longest text whole.
    for (int column : {YieldColumn, IndexColumn, UColumn}) {
        const int width = PointsTable->columnWidth(column);
        PointsTable->resizeColumnToContents(column);
        if (PointsTable->columnWidth(column) < width)
            PointsTable->setColumnWidth(column, width);
    }
    m_updating = false;
}

void TCalibrationWindow::fillTable(const std::vector<DosePoint> &points, bool append) {
    std::size_t longest = 0;
    for (const DosePoint &p : points)
        longest = std::max(longest, p.distribution.size());
    // Appended below the last row that holds anything.
    int first = 0;
    if (append) {
        for (int row = 0; row < PointsTable->rowCount(); ++row) {
            if (!std::holds_alternative<EmptyRow>(readRow(row)))
                first = row + 1;
        }
    }
    m_updating = true;
    if (first == 0)
        PointsTable->clearContents();
    PointsTable->setRowCount(std::max<int>(1, first + static_cast<int>(points.size())));
    m_updating = false;
    setHighestCount(
        std::clamp(static_cast<int>(longest) - 1, HighestCountBox->value(), LargestHighestCount));
    m_updating = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DosePoint &p = points[i];
        const int row = first + static_cast<int>(i);
        itemAt(PointsTable, row, DoseColumn)->setText(shortestText(p.dose));
        if (p.distribution.empty()) {
            itemAt(PointsTable, row, CellsColumn)->setText(QString::number(p.cells));
            itemAt(PointsTable, row, AberrationsColumn)->setText(QString::number(p.aberrations));
        }
        for (std::size_t j = 0; j < p.distribution.size(); ++j)
            itemAt(PointsTable, row, FirstCountColumn + static_cast<int>(j))
                ->setText(QString::number(p.distribution[j]));
    }
    m_updating = false;
    for (int row = 0; row < PointsTable->rowCount(); ++row)
        refreshRow(row);
}

void TCalibrationWindow::showPoints() {
    // 95% limits of each yield from the normal approximation to its count,
    // widened by the dispersion of a quasi-Poisson curve.
    const double phi = m_curve && m_curve->family == Family::QuasiPoisson && m_curve->dispersion
                           ? std::max(1.0, *m_curve->dispersion)
                           : 1.0;
    std::vector<CalibrationPlot::Point> shown;
    for (int row = 0; row < PointsTable->rowCount(); ++row) {
        const RowReading reading = readRow(row);
        const auto *p = std::get_if<DosePoint>(&reading);
        if (!p)
            continue;
        const double n = static_cast<double>(p->cells);
        const double x = static_cast<double>(p->aberrations);
        const double yield = x / n;
        const double half = NormalQuantile95 * std::sqrt(std::max(x, 1.0) * phi) / n;
        shown.push_back({p->dose, yield, std::max(0.0, yield - half), yield + half});
    }
    CurvePlot->setData(std::move(shown), m_curve);
}

void TCalibrationWindow::showCurve() {
    SaveReportButton->setEnabled(m_curve.has_value());
    if (!m_curve) {
        ResultsText->clear();
        return;
    }
    QStringList lines;
    for (const std::string &line :
         fitSummaryLines(fitSummary(*m_curve, m_pValue, m_warnings), decimalSeparator()))
        lines << QString::fromStdString(line);
    ResultsText->setPlainText(lines.join(QLatin1Char('\n')));
}

void TCalibrationWindow::warn(const QString &text) {
    platform().showWarning(this, text);
}

void TCalibrationWindow::AddRowClick() {
    const int row = PointsTable->rowCount();
    PointsTable->insertRow(row);
    refreshRow(row);
    PointsTable->setCurrentCell(row, DoseColumn);
}

void TCalibrationWindow::RemoveRowClick() {
    const int row = PointsTable->currentRow();
    if (row < 0)
        return;
    if (!std::holds_alternative<EmptyRow>(readRow(row)))
        m_unsavedPoints = true;
    PointsTable->removeRow(row);
    if (PointsTable->rowCount() == 0)
        AddRowClick();
    forgetCurve();
}

std::optional<std::string> TCalibrationWindow::readWhole(const QString &fileName) {
    QString reason;
    auto text = readRegularFile(fileName, LargestInputFile, &reason);
    if (!text)
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotReadFile) + fileName +
                                 QStringLiteral(": ") + reason);
    return text;
}

void TCalibrationWindow::forgetCurve() {
    m_curve.reset();
    m_pValue.reset();
    m_warnings.clear();
    showCurve();
    showPoints();
}

bool TCalibrationWindow::mayReplacePoints() {
    if (!m_unsavedPoints)
        return true;
    const int answer = platform().ask(
        this, QString::fromUtf8(messages::UnsavedPointsCaption),
        QString::fromUtf8(messages::UnsavedPoints),
        {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")});
    if (answer == 0) {
        SaveCountsClick();
        return !m_unsavedPoints;
    }
    return answer == 1;
}

void TCalibrationWindow::closeEvent(QCloseEvent *event) {
    if (!mayReplacePoints()) {
        event->ignore();
        return;
    }
    // Discarded: the points stay in the table, but closing again asks no more.
    m_unsavedPoints = false;
    QWidget::closeEvent(event);
}

std::optional<std::vector<DosePoint>> TCalibrationWindow::readPoints(std::vector<int> *rows) {
    std::vector<DosePoint> points;
    for (int row = 0; row < PointsTable->rowCount(); ++row) {
        const RowReading reading = readRow(row);
        if (const auto *error = std::get_if<std::string>(&reading)) {
            warn(QString::fromStdString(*error));
            return std::nullopt;
        }
        if (const auto *point = std::get_if<DosePoint>(&reading)) {
            points.push_back(*point);
            if (rows)
                rows->push_back(row);
        }
    }
    return points;
}

std::optional<bool> TCalibrationWindow::askAppend() {
    bool holdsPoints = false;
    for (int row = 0; row < PointsTable->rowCount() && !holdsPoints; ++row)
        holdsPoints = !std::holds_alternative<EmptyRow>(readRow(row));
    if (!holdsPoints)
        return false;
    const int answer = platform().ask(
        this, QString::fromUtf8(messages::ImportIntoPointsCaption),
        QString::fromUtf8(messages::ImportIntoPoints),
        {QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Cancel")});
    if (answer != 0 && answer != 1)
        return std::nullopt;
    return answer == 0;
}

void TCalibrationWindow::ImportClick() {
    const auto append = askAppend();
    if (!append)
        return;
    if (const auto fileName = platform().chooseFile(this, ImportDialog))
        readCounts(*fileName, *append);
}

void TCalibrationWindow::importCounts(const QString &fileName) {
    if (const auto append = askAppend())
        readCounts(fileName, *append);
}

void TCalibrationWindow::readCounts(const QString &fileName, bool append) {
    const auto text = readWhole(fileName);
    if (!text)
        return;
    const auto table = readCountsCsv(*text, fileName.toStdString());
    if (!table) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromStdString(table.error().text()));
        return;
    }
    fillTable(table->points, append);
    m_recentCounts->add(fileName);
    // Replaced, the table is the file's; appended, what was typed is as
    // unsaved as before.
    if (!append) {
        m_unsavedPoints = false;
        m_editing->clearHistory();
    }
    forgetCurve();
}

void TCalibrationWindow::SaveCountsClick() {
    const auto points = readPoints(nullptr);
    if (!points)
        return;
    if (points->empty()) {
        warn(QString::fromUtf8(messages::NoPointsYet));
        return;
    }
    const auto fileName = platform().chooseFile(this, SaveCountsDialog);
    if (!fileName)
        return;
    // A spreadsheet in a comma locale reads semicolons and decimal commas.
    const CsvDialect dialect =
        decimalSeparator() == ',' ? CsvDialect::Semicolon : CsvDialect::Comma;
    const QString error =
        saveWhole(*fileName, QByteArray::fromStdString(writeCountsCsv(*points, dialect)));
    if (!error.isEmpty()) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotWriteFile) + *fileName +
                                 QStringLiteral(": ") + error);
        return;
    }
    m_unsavedPoints = false;
    m_recentCounts->add(*fileName);
}

void TCalibrationWindow::FitClick() {
    std::vector<int> rows;
    const auto read = readPoints(&rows);
    if (!read)
        return;
    const std::vector<DosePoint> &points = *read;
    FitOptions options;
    options.model = ModelBox->currentIndex() == 1 ? Model::Linear : Model::LinearQuadratic;
    options.family = FamilyBox->currentIndex() == 1   ? FamilyChoice::Poisson
                     : FamilyBox->currentIndex() == 2 ? FamilyChoice::QuasiPoisson
                                                      : FamilyChoice::Automatic;
    options.weights =
        WeightsBox->currentIndex() == 1 ? PriorWeights::InverseDispersion : PriorWeights::None;
    options.assay = AssayBox->currentIndex() == 1 ? Assay::Translocation : Assay::Dicentric;
    if (FixedBackgroundBox->isChecked()) {
        const auto c = decimalFieldValue(BackgroundEdit->text().toStdString(), decimalSeparator());
        if (!c) {
            warn(QString::fromUtf8(messages::BackgroundUnreadable));
            return;
        }
        options.fixedBackground = *c;
    }
    const auto result = fitCurve(points, options);
    if (!result) {
        QString text = QString::fromStdString(result.error().message);
        if (const auto at = result.error().point; at && *at < rows.size())
            text = QStringLiteral("Row %1: ").arg(rows[*at] + 1) + text;
        // The curve shown, if any, stays: it is still the last good one.
        warn(text);
        return;
    }
    m_curve = result->curve;
    m_pValue = result->pValue;
    m_warnings = result->warnings;
    m_weights = options.weights;
    showCurve();
    showPoints();
}

void TCalibrationWindow::OpenCurveClick() {
    if (!mayReplacePoints())
        return;
    if (const auto fileName = platform().chooseFile(this, OpenCurveDialog))
        openCurve(*fileName);
}

void TCalibrationWindow::openCurve(const QString &fileName) {
    const auto text = readWhole(fileName);
    if (!text)
        return;
    auto curve = readCurveJson(*text, fileName.toStdString());
    if (!curve) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromStdString(curve.error().text()));
        return;
    }
    std::vector<DosePoint> points;
    std::vector<const CurvePoint *> sources;
    for (const CurvePoint &p : curve->points) {
        if (p.cells && p.aberrations) {
            points.push_back(pointFromTotals(p.dose, *p.cells, *p.aberrations));
            sources.push_back(&p);
        }
    }
    fillTable(points);
    m_updating = true;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        QTableWidgetItem *dose = itemAt(PointsTable, static_cast<int>(i), DoseColumn);
        if (sources[i]->dispersionIndex)
            dose->setData(FileIndexRole, *sources[i]->dispersionIndex);
        if (sources[i]->u)
            dose->setData(FileURole, *sources[i]->u);
    }
    ModelBox->setCurrentIndex(curve->model == Model::Linear ? 1 : 0);
    if (curve->family)
        FamilyBox->setCurrentIndex(*curve->family == Family::QuasiPoisson ? 2 : 1);
    if (curve->assay)
        AssayBox->setCurrentIndex(*curve->assay == Assay::Translocation ? 1 : 0);
    m_updating = false;
    for (int row = 0; row < static_cast<int>(sources.size()); ++row)
        refreshRow(row);
    showRecord(*curve);
    m_unsavedPoints = false;
    m_editing->clearHistory();
    m_recentCurves->add(fileName);
    m_curve = std::move(curve.value());
    m_pValue = goodnessOfFitPValue(*m_curve);
    m_warnings.clear();
    m_weights.reset();
    showCurve();
    showPoints();
}

void TCalibrationWindow::showRecord(const CalibrationCurve &curve) {
    RadiationEdit->setText(QString::fromStdString(curve.radiation));
    DoseRateEdit->setText(QString::fromStdString(curve.doseRate));
    LaboratoryEdit->setText(QString::fromStdString(curve.laboratory));
    NotesEdit->setPlainText(QString::fromStdString(curve.notes));
}

CalibrationCurve TCalibrationWindow::curveWithRecord() const {
    CalibrationCurve curve = *m_curve;
    curve.radiation = RadiationEdit->text().trimmed().toStdString();
    curve.doseRate = DoseRateEdit->text().trimmed().toStdString();
    curve.laboratory = LaboratoryEdit->text().trimmed().toStdString();
    curve.notes = NotesEdit->toPlainText().trimmed().toStdString();
    return curve;
}

void TCalibrationWindow::SaveCurveClick() {
    if (!m_curve) {
        warn(QString::fromUtf8(messages::NoCurveYet));
        return;
    }
    const auto fileName = platform().chooseFile(this, SaveCurveDialog);
    if (!fileName)
        return;
    const CalibrationCurve curve = curveWithRecord();
    // Written beside the old file and put in its place only when complete.
    const QString error = saveWhole(*fileName, QByteArray::fromStdString(writeCurveJson(curve)));
    if (!error.isEmpty()) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotWriteFile) + *fileName +
                                 QStringLiteral(": ") + error);
        return;
    }
    // The curve holds the points it was fitted to, which are the table's.
    m_curve = curve;
    m_unsavedPoints = false;
    m_recentCurves->add(*fileName);
}

void TCalibrationWindow::UseClick() {
    if (!m_curve) {
        warn(QString::fromUtf8(messages::NoCurveYet));
        return;
    }
    const Coefficients &c = m_curve->coefficients;
    Q_EMIT coefficientsChosen(TargetPageBox->currentIndex(), c[CoefficientC], c[CoefficientAlpha],
                              c[CoefficientBeta]);
}
