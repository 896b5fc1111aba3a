// SPDX-License-Identifier: GPL-3.0-or-later
// The Case Assessment window's results: the selected case's table, its notes,
// partial-body and screening lines, the curve chart, and the triage chart of
// all cases with its dose bands.
#include "gui/assessment/case_assessment_window.h"

#include "core/assessment/background_test.h"
#include "core/assessment/screening.h"
#include "core/text/decimal_text.h"
#include "core/text/number_text.h"
#include "gui/assessment/cases_model.h"
#include "gui/assessment/method_caption.h"
#include "gui/assessment/result_text.h"
#include "gui/chart/chart_view.h"
#include "gui/platform/notation.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>
#include <QTableWidget>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

using namespace karvela;

namespace {

// The note of an estimate; never empty when a part of it is absent, so that an
// empty cell in the results is always explained.
QString estimateNote(const DoseEstimate &e, char separator) {
    if (e.note && !e.note->empty())
        return QString::fromStdString(numbersInNotation(*e.note, separator));
    // The posterior's dose is [HPD lower, mode, HPD upper] and its yield the
    // case's own: it has no yield limits to miss.
    if (e.method == Method::Bayes && e.dose.value && e.dose.lower && e.dose.upper)
        return QStringLiteral("mode within the 95% highest-posterior-density interval");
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

// A sentence of the core's, which starts in lower case, on its own.
QString sentence(const QString &text) {
    if (text.isEmpty())
        return text;
    QString out = text.at(0).toUpper() + text.mid(1);
    if (!out.endsWith(u'.'))
        out += u'.';
    return out;
}

void showLabel(QLabel *label, const QString &text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

void TCaseAssessmentWindow::showSelectedCase() {
    const char separator = decimalSeparator();
    ResultsTable->setRowCount(0);
    CaseNotesLabel->clear();
    PartialLabel->clear();
    showLabel(HeterogeneousLabel, {});
    showLabel(BayesLabel, {});
    showLabel(MixedFieldLabel, {});
    ScreeningLabel->clear();
    const int row = selectedCase();
    const QString yieldTitle = AssayBox->currentIndex() == 1
                                   ? QStringLiteral("Translocations per cell (genome equivalent)")
                               : AssayBox->currentIndex() == 2
                                   ? QStringLiteral("Micronuclei per cell")
                                   : QStringLiteral("Dicentrics per cell");
    std::optional<CaseMarks> marks;
    // The posterior of the case shown, drawn on the curve's dose axis.
    std::optional<std::pair<DosePoint, BayesDoseEstimate>> posterior;
    const auto drawCurve = [&] {
        if (!m_plan) {
            CurveChart->setChart(Chart{});
            return;
        }
        Chart chart = curveChart(m_plan->curve, marks, yieldTitle.toStdString(), separator);
        if (marks)
            chart.title += ", the case by " + std::string(nameOf(m_plan->primary));
        if (posterior)
            addPosteriorDensity(chart, m_plan->curve, posterior->first.cells,
                                posterior->first.aberrations, m_plan->prior, posterior->second);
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

    // A value with its limits: "1.2345 (1.0000 to 1.5000)", an absent one a dash.
    const auto range = [separator](const Bounds &b, const QString &unit = {}) -> QString {
        return resultText(b.value, DoseDecimals, separator) + unit + QStringLiteral(" (") +
               resultText(b.lower, DoseDecimals, separator) + QStringLiteral(" to ") +
               resultText(b.upper, DoseDecimals, separator) + u')';
    };
    const QString gy = QStringLiteral(" Gy");
    if (result->heterogeneous) {
        const auto &estimate = *result->heterogeneous;
        if (estimate) {
            const MixedPoissonEstimate &h = *estimate;
            QString text =
                QStringLiteral(
                    "Heterogeneous (mixed Poisson model, delta-method 95% limits): w = ") +
                resultText(h.fractionOfCells, DoseDecimals, separator) +
                QStringLiteral(
                    " of the cells from the part with the higher dose, yield \u03bb1 = ") +
                range(h.yield1) + QStringLiteral(", dose D1 = ") + range(h.dose1, gy) +
                QStringLiteral("; the other part \u03bb2 = ") + range(h.yield2) +
                QStringLiteral(", D2 = ") + range(h.dose2, gy) +
                QStringLiteral("; fraction of the body irradiated at D1, F1 = ") +
                range(h.fractionIrradiated) + QStringLiteral(" with D0 = ") +
                QString::fromStdString(significantText(m_plan->d0, 6, separator)) +
                QStringLiteral(" Gy.");
            if (h.note)
                text += u' ' + sentence(noteText(*h.note));
            showLabel(HeterogeneousLabel, text);
        } else {
            showLabel(HeterogeneousLabel,
                      QStringLiteral("Heterogeneous (mixed Poisson model): no estimate: ") +
                          sentence(noteText(estimate.error())));
        }
    }
    if (result->bayes) {
        const auto &posterior = *result->bayes;
        if (posterior) {
            const BayesDoseEstimate &b = *posterior;
            const auto number = [separator](double x) {
                return QString::fromStdString(significantText(x, 6, separator));
            };
            QString text =
                sentence(noteText(b.method)).chopped(1) + QStringLiteral(": mode ") +
                resultText(b.mode, DoseDecimals, separator) +
                QStringLiteral(" Gy, 95% highest-posterior-density interval ") +
                resultText(b.hpdLower, DoseDecimals, separator) + QStringLiteral(" to ") +
                resultText(b.hpdUpper, DoseDecimals, separator) + QStringLiteral(" Gy; mean ") +
                resultText(b.mean, DoseDecimals, separator) + QStringLiteral(" Gy, sd ") +
                resultText(b.sd, DoseDecimals, separator) + QStringLiteral(" Gy.");
            for (std::size_t i = 0; i < b.bands.size(); ++i) {
                const DoseBandProbability &band = b.bands[i];
                QString range;
                if (!band.upper)
                    range = QStringLiteral("D \u2265 ") + number(band.lower);
                else if (i == 0)
                    range = QStringLiteral("D < ") + number(*band.upper);
                else
                    range =
                        number(band.lower) + QStringLiteral(" \u2264 D < ") + number(*band.upper);
                text += (i == 0 ? QStringLiteral(" P(") : QStringLiteral(", P(")) + range +
                        QStringLiteral(" Gy) = ") + number(band.probability);
            }
            showLabel(BayesLabel, text + u'.');
        } else {
            showLabel(BayesLabel, QStringLiteral("Bayes: no estimate: ") +
                                      sentence(noteText(posterior.error())));
        }
    }
    if (MixedFieldBox->isChecked() && !m_mixedFieldRefusal.isEmpty()) {
        showLabel(MixedFieldLabel, QStringLiteral("Mixed gamma + neutron field: does not apply: ") +
                                       sentence(m_mixedFieldRefusal));
    } else if (result->mixedField && m_plan->mixedField) {
        const MixedFieldEstimate &m = *result->mixedField;
        const MixedField &field = m_plan->mixedField->field;
        const auto number = [separator](double x) {
            return QString::fromStdString(significantText(x, 6, separator));
        };
        QString text =
            QStringLiteral("Mixed gamma + neutron field (R = ") + number(field.gammaToNeutron) +
            QStringLiteral(", P = ") + number(field.beamPhotonFraction) +
            QStringLiteral("; delta-method 95% limits over both curves and the "
                           "yield): gamma dose ") +
            range(m.gammaDose, gy) + QStringLiteral(", neutron dose ") + range(m.neutronDose, gy) +
            QStringLiteral(", total dose ") + range(m.totalDose, gy) +
            QStringLiteral("; pure-neutron curve \u03b1' = ") + number(m.neutronCurve.alpha) +
            (m.neutronCurve.alphaHeld ? QStringLiteral(" (held at 0)") : QString()) +
            QStringLiteral(", \u03b2' = ") + number(m.neutronCurve.beta) +
            (m.neutronCurve.betaHeld ? QStringLiteral(" (held at 0)") : QString()) +
            QStringLiteral(", background C = ") + number(m.background) + u'.';
        if (m.note)
            text += u' ' + sentence(noteText(*m.note));
        showLabel(MixedFieldLabel, text);
    }

    QStringList notes;
    for (const std::string &note : result->notes)
        notes << noteText(note);
    CaseNotesLabel->setText(notes.join(u'\n'));

    const auto control = controlSample();
    if (!control) {
        ScreeningLabel->setText(QStringLiteral("No screening against the control: ") +
                                sentence(QString::fromStdString(control.error())));
    } else {
        const auto limits = screeningAgainst(*m_plan, s.cells, *control);
        const QString background =
            *control ? QStringLiteral("the control's %1 aberrations in %2 cells")
                           .arg(QString::number((*control)->aberrations),
                                QString::number((*control)->cells))
            : m_plan->assay == Assay::Translocation
                ? QStringLiteral("the expected background count of translocations")
                : QStringLiteral("the curve's background C");
        if (limits) {
            ScreeningLabel->setText(
                QStringLiteral("Screening of %1 cells against %6: decision threshold %2 "
                               "aberrations (%3 Gy), detection limit %4 aberrations (%5 Gy).")
                    .arg(QString::number(limits->cells), QString::number(limits->decisionThreshold),
                         resultText(limits->doseAtDecisionThreshold, DoseDecimals, separator),
                         resultText(limits->detectionLimit, 2, separator),
                         resultText(limits->doseAtDetectionLimit, DoseDecimals, separator),
                         background));
            // The case's own count by the same test: whether it shows an exposure.
            if (const auto test = caseBackgroundTest(*m_plan, s, *control)) {
                ScreeningLabel->setText(ScreeningLabel->text() + u' ' +
                                        (*test ? sentence(QString::fromStdString(
                                                     backgroundTestInWords(**test, separator)))
                                               : QStringLiteral("No test of the case's count: ") +
                                                     sentence(noteText(test->error()))));
            }
        } else {
            ScreeningLabel->setText(QStringLiteral("No screening limits: ") +
                                    QString::fromStdString(limits.error()));
        }
    }
    if (const DoseEstimate *primary = result->estimateBy(m_plan->primary))
        marks = CaseMarks{primary->yield, primary->dose};
    if (result->bayes && *result->bayes)
        posterior.emplace(*reading.counts, **result->bayes);
    drawCurve();
}

Expected<std::optional<ControlSample>, std::string> TCaseAssessmentWindow::controlSample() const {
    return readControlSample(ControlAberrationsEdit->text().trimmed().toStdString(),
                             ControlCellsEdit->text().trimmed().toStdString());
}

void TCaseAssessmentWindow::showTriage() {
    // A row of the chart per case: past a couple of thousand the rows are
    // finer than the chart's pixels and its labels overlap, while building
    // and painting a hundred thousand of them would stall the window. The
    // chart then shows the first ones and its title says so; the report and
    // the export still hold every case.
    constexpr std::size_t RowsShown = 2000;
    std::vector<TriageRow> rows;
    std::size_t assessed = 0;
    if (m_plan && !recomputing()) {
        for (int row = 0; row < m_cases->rowCount(); ++row) {
            if (!m_cases->hasResult(row))
                continue;
            if (++assessed > RowsShown)
                continue;
            rows.push_back(
                {m_cases->label(row).toStdString(), m_cases->primaryDose(row).value_or(Bounds{})});
        }
    }
    Chart chart;
    if (rows.size() >= 2) {
        chart = triageChart(rows, m_bands, decimalSeparator());
        chart.title += ", doses by " + std::string(nameOf(m_plan->primary));
        if (assessed > rows.size())
            chart.title += " (the first " + std::to_string(rows.size()) + " of " +
                           std::to_string(assessed) + " cases)";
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
