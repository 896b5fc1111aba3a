// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/calibration/calibration_window.h"

#include "core/calibration/counts_csv.h"
#include "core/calibration/curve_file.h"
#include "core/calibration/curve_fit.h"
#include "core/messages/messages.h"
#include "core/text/decimal_text.h"
#include "gui/calibration/calibration_plot.h"
#include "gui/platform/notation.h"
#include "gui/platform/safe_read.h"
#include "gui/platform/safe_save.h"
#include "gui/widgets/named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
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
constexpr double NormalQuantile95 = 1.959963984540054;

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

QString optionalText(const std::optional<double> &value) {
    return value ? numberText(*value) : QStringLiteral("\u2013");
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
    resize(1180, 720);
}

void TCalibrationWindow::buildControls(const QStringList &pageNames) {
    // The dose points.
    auto *points = new QGroupBox(QStringLiteral("Dose points"));
    PointsTable = new QTableWidget(0, 0);
    PointsTable->setObjectName(QStringLiteral("PointsTable"));
    PointsTable->verticalHeader()->setDefaultSectionSize(24);
    PointsTable->horizontalHeader()->setDefaultSectionSize(58);
    ImportButton = namedButton(QStringLiteral("ImportButton"), QStringLiteral("Import Counts..."));
    AddRowButton = namedButton(QStringLiteral("AddRowButton"), QStringLiteral("Add Row"));
    RemoveRowButton = namedButton(QStringLiteral("RemoveRowButton"), QStringLiteral("Remove Row"));
    HighestCountBox = new QSpinBox;
    HighestCountBox->setObjectName(QStringLiteral("HighestCountBox"));
    HighestCountBox->setRange(1, LargestHighestCount);
    auto *highestLabel = new QLabel(QStringLiteral("Cells with up to k aberrations, k:"));
    highestLabel->setBuddy(HighestCountBox);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(ImportButton);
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
    pointsLayout->addWidget(PointsTable);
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

    // The results, the plot and the curve's way out.
    ResultsText = new QPlainTextEdit;
    ResultsText->setObjectName(QStringLiteral("ResultsText"));
    ResultsText->setReadOnly(true);
    ResultsText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    CurvePlot = new CalibrationPlot;
    OpenCurveButton =
        namedButton(QStringLiteral("OpenCurveButton"), QStringLiteral("Open Curve..."));
    SaveCurveButton =
        namedButton(QStringLiteral("SaveCurveButton"), QStringLiteral("Save Curve..."));
    TargetPageBox = namedChoices(QStringLiteral("TargetPageBox"), pageNames);
    UseButton = namedButton(QStringLiteral("UseButton"), QStringLiteral("Use Coefficients"));
    auto *curveButtons = new QHBoxLayout;
    curveButtons->addWidget(OpenCurveButton);
    curveButtons->addWidget(SaveCurveButton);
    SaveReportButton =
        namedButton(QStringLiteral("SaveReportButton"), QStringLiteral("Save Report As PDF..."));
    SaveReportButton->setEnabled(false);
    curveButtons->addWidget(SaveReportButton);
    curveButtons->addStretch();
    auto *toLabel = new QLabel(QStringLiteral("&Page:"));
    toLabel->setBuddy(TargetPageBox);
    curveButtons->addWidget(toLabel);
    curveButtons->addWidget(TargetPageBox);
    curveButtons->addWidget(UseButton);

    auto *left = new QVBoxLayout;
    left->addWidget(points, 3);
    left->addWidget(fit);
    auto *right = new QVBoxLayout;
    right->addWidget(CurvePlot, 3);
    right->addWidget(ResultsText, 2);
    right->addLayout(curveButtons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 5);
    layout->addLayout(right, 4);

    setHighestCount(DefaultHighestCount);
    PointsTable->setRowCount(1);
    refreshRow(0);

    connect(HighestCountBox, &QSpinBox::valueChanged, this,
            &TCalibrationWindow::highestCountChanged);
    connect(PointsTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_updating)
            return;
        refreshRow(item->row());
        // The points changed: a curve shown would no longer be theirs.
        forgetCurve();
    });
    connect(FixedBackgroundBox, &QCheckBox::toggled, BackgroundEdit, &QLineEdit::setEnabled);
    connect(ImportButton, &QPushButton::clicked, this, &TCalibrationWindow::ImportClick);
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
        if (const auto dispersion = dispersionOf(*point)) {
            index->setText(numberText(dispersion->index));
            if (dispersion->u) {
                u->setText(localFormatData(*dispersion->u, 2));
                if (std::abs(*dispersion->u) > DispersionTestLimit) {
                    u->setForeground(Qt::red);
                    u->setToolTip(*dispersion->u > 0
                                      ? QStringLiteral("Over-dispersed at the 5% level")
                                      : QStringLiteral("Under-dispersed at the 5% level"));
                }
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

void TCalibrationWindow::fillTable(const std::vector<DosePoint> &points) {
    std::size_t longest = 0;
    for (const DosePoint &p : points)
        longest = std::max(longest, p.distribution.size());
    m_updating = true;
    PointsTable->clearContents();
    PointsTable->setRowCount(std::max<int>(1, static_cast<int>(points.size())));
    m_updating = false;
    setHighestCount(
        std::clamp(static_cast<int>(longest) - 1, HighestCountBox->value(), LargestHighestCount));
    m_updating = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DosePoint &p = points[i];
        const int row = static_cast<int>(i);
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
    const CalibrationCurve &c = *m_curve;
    QStringList lines;
    QString model = c.model == Model::Linear
                        ? QStringLiteral("linear, Y = C + \u03b1\u00b7D")
                        : QStringLiteral("linear-quadratic, Y = C + "
                                         "\u03b1\u00b7D + \u03b2\u00b7D\u00b2");
    if (c.family)
        model += c.family == Family::QuasiPoisson ? QStringLiteral(", quasi-Poisson")
                                                  : QStringLiteral(", Poisson");
    lines << QStringLiteral("Model: ") + model;
    const char *names[] = {"C    ", "alpha", "beta "};
    const int shownCount = c.model == Model::Linear ? 2 : 3;
    for (int i = 0; i < shownCount; ++i) {
        QString line = QString::fromLatin1(names[i]) + QStringLiteral(" = ") +
                       numberText(c.coefficients[static_cast<std::size_t>(i)]);
        if (!c.fitted[static_cast<std::size_t>(i)])
            line += QStringLiteral("  (fixed)");
        else if (const auto &se = c.standardErrors[static_cast<std::size_t>(i)])
            line += QStringLiteral(" \u00b1 ") + numberText(*se) + QStringLiteral(" (SE)");
        lines << line;
    }
    if (c.covariance) {
        lines << QStringLiteral("Covariance (C, alpha, beta):");
        for (int i = 0; i < shownCount; ++i) {
            QString line = QStringLiteral("  ");
            for (int j = 0; j < shownCount; ++j)
                line +=
                    numberText(
                        (*c.covariance)[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)])
                        .rightJustified(14);
            lines << line;
        }
    }
    lines << QStringLiteral("Dispersion phi = ") + optionalText(c.dispersion);
    lines << QStringLiteral("Deviance = ") + optionalText(c.deviance) + QStringLiteral(" on ") +
                 (c.df ? QString::number(*c.df) : QStringLiteral("\u2013")) +
                 QStringLiteral(" degrees of freedom");
    lines << QStringLiteral("AIC = ") + optionalText(c.aic) + QStringLiteral("   BIC = ") +
                 optionalText(c.bic);
    lines << QStringLiteral("Goodness of fit (Pearson chi-square): p = ") + optionalText(m_pValue);
    for (const FitWarning &w : m_warnings)
        lines << QStringLiteral("Warning: ") + QString::fromStdString(w.message);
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

std::optional<std::pair<QString, std::string>>
TCalibrationWindow::chooseAndRead(const FileDialogSetup &dialog) {
    const auto fileName = platform().chooseFile(this, dialog);
    if (!fileName)
        return std::nullopt;
    auto text = readWhole(*fileName);
    if (!text)
        return std::nullopt;
    return std::pair{*fileName, std::move(*text)};
}

void TCalibrationWindow::forgetCurve() {
    m_curve.reset();
    m_pValue.reset();
    m_warnings.clear();
    showCurve();
    showPoints();
}

void TCalibrationWindow::ImportClick() {
    const auto file = chooseAndRead(ImportDialog);
    if (!file)
        return;
    const auto &[fileName, text] = *file;
    const auto table = readCountsCsv(text, fileName.toStdString());
    if (!table) {
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromStdString(table.error().text()));
        return;
    }
    fillTable(table->points);
    forgetCurve();
}

void TCalibrationWindow::FitClick() {
    std::vector<DosePoint> points;
    std::vector<int> rows;
    for (int row = 0; row < PointsTable->rowCount(); ++row) {
        const RowReading reading = readRow(row);
        if (const auto *error = std::get_if<std::string>(&reading)) {
            warn(QString::fromStdString(*error));
            return;
        }
        if (const auto *point = std::get_if<DosePoint>(&reading)) {
            points.push_back(*point);
            rows.push_back(row);
        }
    }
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
    for (const CurvePoint &p : curve->points) {
        if (p.cells && p.aberrations)
            points.push_back(pointFromTotals(p.dose, *p.cells, *p.aberrations));
    }
    fillTable(points);
    m_updating = true;
    ModelBox->setCurrentIndex(curve->model == Model::Linear ? 1 : 0);
    if (curve->family)
        FamilyBox->setCurrentIndex(*curve->family == Family::QuasiPoisson ? 2 : 1);
    if (curve->assay)
        AssayBox->setCurrentIndex(*curve->assay == Assay::Translocation ? 1 : 0);
    m_updating = false;
    m_curve = std::move(curve.value());
    m_pValue = goodnessOfFitPValue(*m_curve);
    m_warnings.clear();
    m_weights.reset();
    showCurve();
    showPoints();
}

void TCalibrationWindow::SaveCurveClick() {
    if (!m_curve) {
        warn(QString::fromUtf8(messages::NoCurveYet));
        return;
    }
    const auto fileName = platform().chooseFile(this, SaveCurveDialog);
    if (!fileName)
        return;
    // Written beside the old file and put in its place only when complete.
    const QString error = saveWhole(*fileName, QByteArray::fromStdString(writeCurveJson(*m_curve)));
    if (!error.isEmpty())
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotWriteFile) + *fileName +
                                 QStringLiteral(": ") + error);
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
