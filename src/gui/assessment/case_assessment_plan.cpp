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
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

using namespace karvela;

namespace {

QString coefficientText(double value) {
    return QString::fromStdString(FormatData(value, 10, decimalSeparator()));
}

QString curveText(const QString &source, const CalibrationCurve &c) {
    QString text = source + QStringLiteral(": C = ") + coefficientText(c.coefficients[0]) +
                   QStringLiteral(", \u03b1 = ") + coefficientText(c.coefficients[1]) +
                   QStringLiteral(", \u03b2 = ") + coefficientText(c.coefficients[2]);
    text += c.covariance ? QStringLiteral("; with its covariance.")
                         : QStringLiteral("; no covariance: the curve counts as exact.");
    return text;
}

// The six values of a typed covariance, or none; false when only some are given.
bool readCovariance(const std::array<QLineEdit *, 6> &edits,
                    std::optional<std::array<std::string, CovarianceValueCount>> &covariance) {
    const auto given = std::count_if(edits.begin(), edits.end(), [](const QLineEdit *e) {
        return !e->text().trimmed().isEmpty();
    });
    if (given == CovarianceValueCount) {
        covariance.emplace();
        for (std::size_t i = 0; i < edits.size(); ++i)
            (*covariance)[i] = edits[i]->text().trimmed().toStdString();
    }
    return given == 0 || given == CovarianceValueCount;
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
    case PlanField::NeutronCurve:
        // The core does not say which of its fields: the text typed does.
        if (error.kind == PlanErrorKind::Empty)
            return QStringLiteral("A coefficient of the neutron curve is empty: type its C and "
                                  "\u03b1 (and \u03b2 for a linear-quadratic curve).");
        caption = QStringLiteral("The neutron curve");
        break;
    case PlanField::GammaNeutronRatio:
        caption = QStringLiteral("The gamma to neutron dose ratio R");
        break;
    case PlanField::PhotonFraction:
        caption = QStringLiteral("The beam's photon fraction P");
        break;
    case PlanField::BayesMethod:
        caption = QStringLiteral("Bayes");
        break;
    case PlanField::Prior:
        caption = QStringLiteral("The Bayes prior");
        break;
    case PlanField::DoseBands:
        caption = QStringLiteral("The Bayes dose bands");
        break;
    case PlanField::Curve:
    case PlanField::Protraction:
    case PlanField::Paint:
    case PlanField::Age:
    case PlanField::MixedField:
        break;
    }
    switch (error.kind) {
    case PlanErrorKind::Empty:
        return caption + QStringLiteral(" is empty.");
    case PlanErrorKind::NotANumber:
        break;
    case PlanErrorKind::NotPositive:
        if (error.field == PlanField::GammaNeutronRatio)
            return QStringLiteral("The gamma to neutron dose ratio R must be above 0.");
        return QStringLiteral("D0 must be a positive dose.");
    case PlanErrorKind::Negative:
        return QStringLiteral("The background count Xc cannot be negative.");
    case PlanErrorKind::OutOfRange:
        if (error.field == PlanField::Age)
            return QStringLiteral("Age: \"") + text +
                   QStringLiteral("\" is not an age in whole years.");
        if (error.field == PlanField::PhotonFraction)
            return QStringLiteral("The beam's photon fraction P must be at least 0 and below 1.");
        return QStringLiteral("fg must be a fraction of the genome above 0 and up to 1.");
    case PlanErrorKind::TooSmall:
        return reason + u'.';
    case PlanErrorKind::Refused:
        if (error.field == PlanField::Paint)
            return QStringLiteral("Painted chromosomes: ") + reason;
        if (error.field == PlanField::MixedField)
            return QStringLiteral("The mixed field does not apply: ") + reason + u'.';
        if (error.field == PlanField::NeutronCurve)
            return QStringLiteral("The neutron curve: ") + reason;
        if (error.field == PlanField::BayesMethod || error.field == PlanField::Prior ||
            error.field == PlanField::DoseBands)
            return caption + QStringLiteral(": ") + reason + u'.';
        return QStringLiteral("The curve: ") + reason;
    }
    return caption + QStringLiteral(": \"") + text + QStringLiteral("\" is no number.");
}

} // namespace

void TCaseAssessmentWindow::showCurveInUse() {
    switch (CurveSourceBox->currentIndex()) {
    case CurveFromFile:
        CurveLabel->setText(
            m_fileCurve ? curveText(QStringLiteral("In use, from ") + m_fileCurveName, *m_fileCurve)
                        : QStringLiteral("Open a curve file."));
        break;
    case CurveFromCalibration:
        CurveLabel->setText(m_calibrationCurve
                                ? curveText(QStringLiteral("In use, the Calibration window's fit"),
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

void TCaseAssessmentWindow::showNeutronCurveInUse() {
    if (!MixedFieldBox->isChecked()) {
        NeutronCurveLabel->clear();
        return;
    }
    if (!m_mixedFieldRefusal.isEmpty()) {
        NeutronCurveLabel->setText(QStringLiteral("Does not apply: ") + m_mixedFieldRefusal + u'.');
        return;
    }
    if (NeutronSourceBox->currentIndex() == NeutronFromFile) {
        NeutronCurveLabel->setText(
            m_neutronFileCurve ? curveText(QStringLiteral("In use, from ") + m_neutronFileCurveName,
                                           *m_neutronFileCurve)
                               : QStringLiteral("Open the neutron curve's file."));
        return;
    }
    const bool read = m_plan && m_plan->mixedField;
    NeutronCurveLabel->setText(
        read ? (m_plan->mixedField->neutron.covariance == Covariance{}
                    ? QStringLiteral("In use: the typed neutron coefficients; no covariance: the "
                                     "curve counts as exact.")
                    : QStringLiteral("In use: the typed neutron coefficients with their "
                                     "covariance."))
             : QStringLiteral("Type the neutron curve's C, \u03b1 and \u03b2, or open its file."));
}

Expected<AssessmentPlan, QString> TCaseAssessmentWindow::readPlan() {
    // Found anew by every reading, so that none outlives the inputs it was about.
    m_mixedFieldRefusal.clear();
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
        covarianceCounted = readCovariance(CovarianceEdits, input.curve.covariance);
        break;
    }
    }
    if (ExposureBox->currentIndex() == 1) {
        input.curve.time = textOf(TimeEdit);
        input.curve.time0 = textOf(Time0Edit);
    }
    const std::pair<QCheckBox *, Method> methods[] = {
        {NormalBox, Method::Normal},     {ExactPoissonBox, Method::ExactPoisson},
        {Merkle83Box, Method::Merkle83}, {Merkle95Box, Method::Merkle95},
        {DeltaBox, Method::Delta},       {BayesBox, Method::Bayes}};
    for (const auto &[box, method] : methods) {
        if (box->isChecked())
            input.methods.push_back(method);
    }
    // Until the user picks one, the primary method follows the curve: the
    // covariance decides whether Merkle's limits can be had.
    if (m_primaryPicked)
        input.primary = static_cast<Method>(PrimaryMethodBox->currentIndex());
    // Read by the core only when the Bayesian estimate is asked for.
    input.prior = textOf(PriorEdit);
    input.doseBands = textOf(DoseBandsEdit);
    input.partial = PartialBox->isChecked();
    input.heterogeneous = HeterogeneousCheck->isChecked();
    if (input.partial || input.heterogeneous)
        input.d0 = textOf(D0Edit);
    // The neutron curve is read as the gamma curve is; a file not opened yet
    // leaves its coefficients empty, which the core finds and this says.
    bool neutronFileMissing = false;
    bool neutronCovarianceCounted = true;
    if (MixedFieldBox->isChecked()) {
        MixedFieldInput &field = input.mixedField.emplace();
        if (NeutronSourceBox->currentIndex() == NeutronFromFile) {
            if (m_neutronFileCurve) {
                field.neutron.curve = *m_neutronFileCurve;
            } else {
                neutronFileMissing = true;
                field.neutron.coefficients = {std::string(), std::string()};
            }
        } else {
            // Neutron curves are mostly linear: no beta typed is a linear curve.
            field.neutron.coefficients = {textOf(NeutronCEdit), textOf(NeutronAlphaEdit)};
            if (!NeutronBetaEdit->text().trimmed().isEmpty())
                field.neutron.coefficients.push_back(textOf(NeutronBetaEdit));
            neutronCovarianceCounted =
                readCovariance(NeutronCovarianceEdits, field.neutron.covariance);
        }
        field.ratio = textOf(GammaNeutronRatioEdit);
        field.photonFraction = textOf(PhotonFractionEdit);
    }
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

    auto read = readPlanInput(input);
    // A mixed field refused for the assay or the exposure says so in its own
    // section; the rest of the plan is read without it.
    if (!read && input.mixedField) {
        for (const PlanInputError &e : read.error().errors) {
            if (e.field == PlanField::MixedField && e.kind == PlanErrorKind::Refused) {
                m_mixedFieldRefusal = QString::fromStdString(e.reason);
                input.mixedField.reset();
                read = readPlanInput(input);
                break;
            }
        }
    }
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
    if (input.mixedField) {
        const bool neutronFirst = !first || first->field >= PlanField::NeutronCurve;
        if (neutronFileMissing && neutronFirst)
            return QStringLiteral("No neutron curve: open the neutron curve's file.");
        if (!neutronCovarianceCounted && neutronFirst)
            return QStringLiteral("The neutron curve's covariance needs all six values, or none.");
    }
    if (first)
        return planErrorText(*first);
    return read->plan;
}
