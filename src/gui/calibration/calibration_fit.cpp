// SPDX-License-Identifier: GPL-3.0-or-later
// The Calibration window's fit: the options read from the controls, the
// curve's summary and its chart.
#include "gui/calibration/calibration_window.h"

#include "core/calibration/fit_summary.h"
#include "core/chart/fit_chart.h"
#include "core/messages/messages.h"
#include "core/text/decimal_text.h"
#include "gui/chart/chart_view.h"
#include "gui/platform/notation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace karvela;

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
                     : FamilyBox->currentIndex() == 3 ? FamilyChoice::NegativeBinomial
                                                      : FamilyChoice::Automatic;
    options.weights =
        WeightsBox->currentIndex() == 1 ? PriorWeights::InverseDispersion : PriorWeights::None;
    options.assay = chosenAssay();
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
        if (result.error().notOverDispersed)
            text += QStringLiteral("; fit these counts with the Poisson family");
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

void TCalibrationWindow::showPoints() {
    // A curve's chart shows its own points, which are the table's: any edit
    // of the table forgets the curve.
    if (m_curve) {
        CurvePlot->setChart(
            fitChart(*m_curve, fitChartYieldTitle(m_curve->assay), decimalSeparator()));
        return;
    }
    std::vector<DosePoint> points;
    for (int row = 0; row < m_points->rowCount(); ++row) {
        const DosePointsModel::Reading reading = m_points->reading(row);
        if (const auto *p = std::get_if<DosePoint>(&reading))
            points.push_back(*p);
    }
    CurvePlot->setChart(
        dosePointsChart(points, fitChartYieldTitle(chosenAssay()), decimalSeparator()));
}

Assay TCalibrationWindow::chosenAssay() const {
    switch (AssayBox->currentIndex()) {
    case 1:
        return Assay::Translocation;
    case 2:
        return Assay::Micronucleus;
    default:
        return Assay::Dicentric;
    }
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

void TCalibrationWindow::forgetCurve() {
    m_curve.reset();
    m_pValue.reset();
    m_warnings.clear();
    showCurve();
    showPoints();
}
