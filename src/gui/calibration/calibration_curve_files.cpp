// SPDX-License-Identifier: GPL-3.0-or-later
// The Calibration window's curve files, the record fields they carry, and
// "Use Coefficients".
#include "gui/calibration/calibration_window.h"

#include "core/calibration/curve_file.h"
#include "core/messages/messages.h"
#include "gui/platform/safe_save.h"
#include "gui/widgets/recent_files.h"
#include "gui/widgets/table_editing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace karvela;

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
    for (std::size_t i = 0; i < sources.size(); ++i)
        m_points->setFileDispersion(static_cast<int>(i), sources[i]->dispersionIndex,
                                    sources[i]->u);
    fitDerivedColumns();
    m_updating = true;
    ModelBox->setCurrentIndex(curve->model == Model::Linear ? 1 : 0);
    if (curve->family)
        FamilyBox->setCurrentIndex(*curve->family == Family::QuasiPoisson       ? 2
                                   : *curve->family == Family::NegativeBinomial ? 3
                                                                                : 1);
    if (curve->assay)
        AssayBox->setCurrentIndex(*curve->assay == Assay::Translocation  ? 1
                                  : *curve->assay == Assay::Micronucleus ? 2
                                                                         : 0);
    m_updating = false;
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
