// SPDX-License-Identifier: GPL-3.0-or-later
// "Calculate" and "Plotting..." of the two FISH pages. Both pages run the same
// steps on their own fields, labels and state; the painting refresh, the
// painted-fraction value and one message differ.
#include "gui/window/tform1.h"

#include "core/text/decimal_text.h"
#include "core/dose/dose_curve.h"
#include "core/messages/messages.h"
#include "gui/actions/page_fields.h"
#include "core/dose/yield_limits.h"
#include "gui/results/result_label.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace karvela;

namespace {

// What one FISH page's actions read and write.
struct FishPage {
    QLineEdit *counted;
    QLineEdit *cells;
    QLineEdit *beta;
    QLineEdit *alpha;
    QLineEdit *time;
    QLineEdit *time0;
    QCheckBox *enteredBackground;
    QLineEdit *backgroundField;
    std::array<ResultLabel *, 3> frequencyLabels; // f_FISH, lower, upper
    std::array<ResultLabel *, 3> genomeLabels;    // F_Genome, lower, upper
    std::array<ResultLabel *, 3> doseLabels;      // D, lower, upper
    const char *cellsZeroMessage;
    std::function<void()> refreshPainting;
    std::function<void()> plot;
    bool &plotRequested;
    const double &paintedFraction; // fp, or the colour-group term on the multicolour page
    const double &factor;          // K
    const double &background;      // A in effect
    std::int32_t &aberrations;
    std::int32_t &cellCount;
    double &betaValue;
    double &alphaValue;
    double &timeValue;
    double &time0Value;
    double &g;
    std::array<double *, 3> frequency;
    std::array<double *, 3> genome;
    std::array<double *, 3> dose;
};

QString text(const char *message) {
    return QString::fromUtf8(message);
}

void store(const std::array<double *, 3> &state, const Triple &values) {
    *state[0] = values.value;
    *state[1] = values.lower;
    *state[2] = values.upper;
}

void show(TForm1 &form, const std::array<ResultLabel *, 3> &labels, const Triple &values) {
    labels[0]->setText(form.ResultText(values.value));
    labels[1]->setText(form.ResultText(values.lower));
    labels[2]->setText(form.ResultText(values.upper));
}

CountChecks countChecks(const FishPage &p) {
    return {p.counted,          p.cells,      p.beta, p.alpha, p.paintedFraction,
            p.cellsZeroMessage, p.doseLabels, p.dose};
}

void calculate(TForm1 &form, const FishPage &p) {
    p.plotRequested = false;
    p.refreshPainting();
    // With the entered background chosen but unreadable, the warning has been
    // shown; computing now would use a background the user no longer sees.
    if (p.enteredBackground->isChecked() &&
        !decimalFieldValue(p.backgroundField->text().toStdString(), form.decimalSeparator()))
        return;
    const auto counts = checkCounts(form, countChecks(p), true);
    if (!counts)
        return;
    const auto [n, N] = *counts;

    const char separator = form.decimalSeparator();
    const bool protracted = isProtracted(p.time, p.time0);
    const auto beta = readDecimal(&form, p.beta, QStringLiteral("Beta"), separator);
    if (!beta)
        return;
    const auto alpha = readDecimal(&form, p.alpha, QStringLiteral("Alpha"), separator);
    if (!alpha)
        return;
    std::optional<double> time;
    std::optional<double> time0;
    if (protracted) {
        if (!(time = readDecimal(&form, p.time, QStringLiteral("t"), separator)))
            return;
        if (!(time0 = readDecimal(&form, p.time0, QStringLiteral("t0"), separator)))
            return;
    } else {
        p.time->setText(QStringLiteral("0"));
        p.time0->setText(QStringLiteral("2"));
    }

    p.aberrations = n;
    p.cellCount = N;
    p.betaValue = *beta;
    p.alphaValue = *alpha;
    bool refused = p.betaValue == 0;
    if (refused)
        platform().showWarning(&form, text(messages::BetaZero));
    if (protracted) {
        p.timeValue = *time;
        p.time0Value = *time0;
        if (p.time0Value == 0)
            platform().showWarning(&form, text(messages::Time0Zero));
        if (refused || p.timeValue == 0 || p.time0Value == 0) {
            p.time0->setText(QStringLiteral("2"));
            refused = true;
        }
    }
    if (refused) {
        // No limit of an earlier calculation may stay beside the zeroed result.
        for (const auto *labels : {&p.frequencyLabels, &p.genomeLabels, &p.doseLabels}) {
            for (ResultLabel *label : *labels)
                label->setText(QStringLiteral("0"));
        }
        store(p.frequency, {0, 0, 0});
        store(p.genome, {0, 0, 0});
        store(p.dose, {0, 0, 0});
        return;
    }

    const Triple frequency = YieldLimits(n, N);
    store(p.frequency, frequency);
    show(form, p.frequencyLabels, frequency);
    const Triple genome = GenomeLimits(p.factor, frequency.value, frequency.lower, frequency.upper);
    store(p.genome, genome);
    show(form, p.genomeLabels, genome);
    p.g = protracted ? ProtractionFactor(p.timeValue, p.time0Value) : 1.0;
    const Triple dose = DoseTriple(p.alphaValue, p.betaValue, p.background, p.g, genome.value,
                                   genome.lower, genome.upper);
    store(p.dose, dose);
    show(form, p.doseLabels, dose);
}

void checkAndPlot(TForm1 &form, const FishPage &p) {
    p.plotRequested = true;
    p.refreshPainting();
    if (!checkCounts(form, countChecks(p), false))
        return;
    if (*p.dose[0] != 0 || *p.dose[1] != 0 || *p.dose[2] != 0)
        p.plot();
}

} // namespace

namespace {

FishPage fishPage(TForm1 &f) {
    return {f.Edit1,
            f.Edit2,
            f.Edit3,
            f.Edit4,
            f.Edit6,
            f.EditT0,
            f.CheckBoxA,
            f.Edit5,
            {f.LabelFf2, f.LabelFfLower, f.LabelFfUpper},
            {f.LabelFg2, f.LabelFgL, f.LabelFgU},
            {f.LabelD2, f.LabelDL2, f.LabelDU2},
            messages::CellsZeroFish,
            [&f] {
                f.CromosomesCheckValue();
                f.CheckingBoxA();
            },
            [&f] { f.Plot(); },
            f.PlotRequested,
            f.Fp,
            f.K,
            f.A,
            f.Aberrations,
            f.Cells,
            f.Beta,
            f.Alpha,
            f.Time,
            f.Time0,
            f.G,
            {&f.FFish, &f.FFishLower, &f.FFishUpper},
            {&f.FGenome, &f.FGenomeLower, &f.FGenomeUpper},
            {&f.Dose, &f.DoseLower, &f.DoseUpper}};
}

FishPage multiPage(TForm1 &f) {
    return {f.Edit1multi,
            f.Edit2multi,
            f.Edit3multi,
            f.Edit4multi,
            f.Edit6multi,
            f.EditT0multi,
            f.CheckBoxAmulti,
            f.Edit5multi,
            {f.LabelFf2multi, f.LabelFfLowermulti, f.LabelFfUppermulti},
            {f.LabelFg2multi, f.LabelFgLmulti, f.LabelFgUmulti},
            {f.LabelD2multi, f.LabelDL2multi, f.LabelDU2multi},
            messages::CellsZero,
            // The background first here, then the colour groups.
            [&f] {
                f.CheckingBoxAMulti();
                f.CromosomesCheckValueMulti();
            },
            [&f] { f.PlotMulti(); },
            f.PlotRequestedMulti,
            f.DMulti,
            f.KMulti,
            f.AMulti,
            f.AberrationsMulti,
            f.CellsMulti,
            f.BetaMulti,
            f.AlphaMulti,
            f.TimeMulti,
            f.Time0Multi,
            f.GMulti,
            {&f.FFishMulti, &f.FFishLowerMulti, &f.FFishUpperMulti},
            {&f.FGenomeMulti, &f.FGenomeLowerMulti, &f.FGenomeUpperMulti},
            {&f.DoseMulti, &f.DoseLowerMulti, &f.DoseUpperMulti}};
}

} // namespace

void TForm1::connectFishActions() {
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button1multi, &QPushButton::clicked, this, &TForm1::Button1multiClick);
    connect(Button2multi, &QPushButton::clicked, this, &TForm1::Button2multiClick);
}

void TForm1::Button1Click() {
    calculate(*this, fishPage(*this));
}

void TForm1::Button2Click() {
    checkAndPlot(*this, fishPage(*this));
}

void TForm1::Button1multiClick() {
    calculate(*this, multiPage(*this));
}

void TForm1::Button2multiClick() {
    checkAndPlot(*this, multiPage(*this));
}
