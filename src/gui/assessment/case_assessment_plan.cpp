// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window's plan: the inputs read from the controls into
// readPlanInput(), its errors in the window's words, and the curve in use.
#include "gui/assessment/case_assessment_window.h"

#include "core/assessment/plan_input.h"
#include "core/text/decimal_text.h"
#include "gui/assessment/cases_model.h"
#include "gui/assessment/result_text.h"
#include "gui/platform/notation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

using namespace karvela;

namespace {

QString coefficientText(double value) {
    return QString::fromStdString(FormatData(value, 10, decimalSeparator()));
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
    } else if (AssayBox->currentIndex() == 2) {
        input.assay.assay = Assay::Micronucleus;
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
