// SPDX-License-Identifier: GPL-3.0-or-later
// The Calibration window's fit report on paper.
#include "gui/calibration/calibration_window.h"

#include "core/messages/messages.h"
#include "core/report/fit_report.h"
#include "gui/platform/notation.h"
#include "report/pdf_report.h"

#include <QDate>

#include <variant>

using namespace karvela;

void TCalibrationWindow::SaveReportClick() {
    if (!m_curve) {
        warn(QString::fromUtf8(messages::NoCurveYet));
        return;
    }
    FitReportInput in;
    in.version = KARVELA_VERSION;
    in.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    in.separator = decimalSeparator();
    in.countsSource = "the dose points of the Calibration window";
    in.curve = *m_curve;
    in.warnings = m_warnings;
    in.weights = m_weights;
    // Any edit of the table forgets the curve, so the rows read now are the
    // ones it was fitted to (or opened with), with their distributions.
    for (int row = 0; row < m_points->rowCount(); ++row) {
        const DosePointsModel::Reading reading = m_points->reading(row);
        if (const auto *point = std::get_if<DosePoint>(&reading))
            in.points.push_back(*point);
    }
    const auto fileName = platform().chooseFile(this, SaveReportDialog);
    if (!fileName)
        return;
    if (const auto problem = writeReportPdf(fitReport(in), fileName->toStdString()))
        platform().showError(this, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromStdString(*problem));
}
