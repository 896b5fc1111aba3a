// SPDX-License-Identifier: GPL-3.0-or-later
// What each page puts in its report.
#include "core/painting/colour_groups.h"
#include "gui/pages/dicentric_page.h"
#include "gui/pages/fish_page.h"
#include "gui/pages/multi_page.h"
#include "gui/widgets/color_button.h"
#include "gui/widgets/controls.h"
#include "gui/widgets/result_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <map>

using namespace karvela;

namespace {

// Builds the report of each of the three pages from what the page holds at that moment. Inputs and
// results are copied as text from the fields and labels, so the report shows the same digits as
// the screen, while the curve and the marks are taken as numbers from the page's state. Small
// helpers append the rows the pages share. They add to lists that the page has first assigned as a
// whole, so the assignment has to come before the helper.
const QString CurveFormula =
    QStringLiteral(u"Y = A + α·D + β·G(t)·D², G(t) for an exposure of t hours");

// The texts go in as lower limit, value, upper limit, the order the marks use too. The three
// labels have the same type, so the compiler does not notice a swap.
PageReportView::Row row(const QString &caption, const ResultLabel *lower, const ResultLabel *value,
                        const ResultLabel *upper) {
    return {caption, lower->text(), value->text(), upper->text()};
}

// The curve as the page computed with it, once a Calculate found a dose.
std::optional<ExposureCurve> curveOf(double a, double alpha, double beta, double g, double dose) {
    // Written as a negation so that NaN is turned away along with zero and negative doses; dose <=
    // 0 would let NaN through.
    if (!(dose > 0))
        return std::nullopt;
    // The constant term of the curve is called c here and receives the page's A.
    ExposureCurve curve;
    curve.c = a;
    curve.alpha = alpha;
    curve.beta = beta;
    curve.g = g;
    return curve;
}

// The curve's coefficients in the yields the page reads the dose off: A per
// cell, alpha per cell per Gy, beta per cell per Gy², in its words for the
// yield, and where each came from.
const QString DicentricYield = QStringLiteral("dicentrics per cell");
const QString GenomeYield = QStringLiteral("genome-equivalent translocations per cell");

// For A on the dicentric page this gives "A (dicentrics per cell), typed on the page".
QString typedCoefficient(const QString &name, const QString &unit) {
    return name + QStringLiteral(" (") + unit + QStringLiteral("), typed on the page");
}

// The background as the FISH pages choose it: typed, or from the age.
void addBackground(PageReportView &v, const QCheckBox *entered, const QLineEdit *typed,
                   const QComboBox *age, const ResultLabel *fromAge) {
    // A typed A is an input and adds nothing to the derived values. A background from the age adds
    // two rows: the age as input and the resulting A as derived value.
    if (entered->isChecked()) {
        v.inputs.emplace_back(typedCoefficient(QStringLiteral("A"), GenomeYield), typed->text());
    } else {
        v.inputs.emplace_back(QStringLiteral("Age (years)"), age->currentText());
        // Appended, so the caller must have assigned its own derived values before; a later
        // assignment would wipe this row out.
        v.derived.emplace_back(QStringLiteral("A (") + GenomeYield +
                                   QStringLiteral("), from the age"),
                               fromAge->text());
    }
}

// Appends four rows in the order alpha, beta, t₀, t. The arguments are four pointers of one type,
// and t₀ comes before t.
void addCurve(PageReportView &v, const QString &yield, const QLineEdit *alpha,
              const QLineEdit *beta, const QLineEdit *time0, const QLineEdit *time) {
    // The unit is put together from the page's yield, for example "dicentrics per cell per Gy" for
    // alpha and the same with Gy² for beta.
    v.inputs.emplace_back(typedCoefficient(QStringLiteral(u"α"), yield + QStringLiteral(" per Gy")),
                          alpha->text());
    v.inputs.emplace_back(
        typedCoefficient(QStringLiteral(u"β"), yield + QStringLiteral(u" per Gy²")), beta->text());
    v.inputs.emplace_back(QStringLiteral(u"t₀ (hours)"), time0->text());
    v.inputs.emplace_back(QStringLiteral("t (hours)"), time->text());
}

// Two paints get a word; any other colour is given in Qt's hexadecimal form, so 0x1234AB reads
// "#1234ab". The value must have the layout 0xRRGGBB.
QString colourName(Rgb colour) {
    switch (colour) {
    case PaintGreen:
        return QStringLiteral("green");
    case PaintRed:
        return QStringLiteral("red");
    default:
        return QColor::fromRgb(colour).name();
    }
}

} // namespace

// This page has no sex, painting or age, so A is always a typed input and nothing is added to the
// derived values.
PageReportView TDicentricPage::reportView() const {
    PageReportView v;
    v.formula = CurveFormula;
    v.inputs = {{QStringLiteral("Dicentrics"), Edit1dic->text()},
                {QStringLiteral("Cells"), Edit2dic->text()},
                {typedCoefficient(QStringLiteral("A"), DicentricYield), Edit5dic->text()}};
    // Has to follow the assignment of v.inputs, which replaces the whole list.
    addCurve(v, DicentricYield, Edit4dic, Edit3dic, EditT0dic, Edit6dic);
    v.results = {
        row(QStringLiteral("F, dicentrics per cell"), LabelFgLDic, LabelFgDic, LabelFgUDic),
        row(QStringLiteral("D (Gy)"), LabelDL2dic, LabelD2dic, LabelDU2dic)};
    v.yieldTitle = QString::fromStdString(dicentricPlotPage().yieldTitle);
    const State &s = state;
    v.curve = curveOf(s.ADic, s.AlphaDic, s.BetaDic, s.GDic, s.DoseDic);
    // First the yields, then the doses, each as lower, value, upper. They are passed on even when
    // there is no curve.
    v.marks = {{s.FLowerDic, s.FDic, s.FUpperDic}, {s.DoseLowerDic, s.DoseDic, s.DoseUpperDic}};
    return v;
}

PageReportView TFishPage::reportView() const {
    PageReportView v;
    v.formula = CurveFormula;
    v.inputs = {{QStringLiteral("Translocations"), Edit1->text()},
                {QStringLiteral("Cells"), Edit2->text()},
                {QStringLiteral("Sex"),
                 RadioButton1->isChecked() ? RadioButton1->text() : RadioButton2->text()}};
    // Collected in chromosome order, whatever the order of marking. With no box checked the row
    // stays in the report with an empty text.
    QStringList painted;
    for (int k = 1; k <= 24; ++k) {
        if (ChromosomeCheckBoxes[k - 1]->isChecked())
            painted << chromosomeName(k);
    }
    v.inputs.emplace_back(QStringLiteral("Painted chromosomes"),
                          painted.join(QStringLiteral(", ")));
    // Assigned before addBackground runs, since that call may append the A from the age.
    v.derived = {{QStringLiteral("fp"), LabelFPValue->text()},
                 {QStringLiteral("K"), LabelKValue->text()}};
    addBackground(v, CheckBoxA, Edit5, ComboBoxAge, LabelCRTValue);
    addCurve(v, GenomeYield, Edit4, Edit3, EditT0, Edit6);
    v.results = {
        row(QStringLiteral("F, translocations per cell (FISH)"), LabelFfLower, LabelFf2,
            LabelFfUpper),
        row(QStringLiteral("F, translocations per cell (genome)"), LabelFgL, LabelFg2, LabelFgU),
        row(QStringLiteral("D (Gy)"), LabelDL2, LabelD2, LabelDU2)};
    v.yieldTitle = QString::fromStdString(fishPlotPage().yieldTitle);
    const State &s = state;
    v.curve = curveOf(s.A, s.Alpha, s.Beta, s.G, s.Dose);
    // The dose belongs to the genome yield, so the marks use the genome values and not the FISH
    // ones.
    v.marks = {{s.FGenomeLower, s.FGenome, s.FGenomeUpper}, {s.DoseLower, s.Dose, s.DoseUpper}};
    return v;
}

PageReportView TMultiPage::reportView() const {
    PageReportView v;
    v.formula = CurveFormula;
    v.inputs = {{QStringLiteral("Translocations"), Edit1multi->text()},
                {QStringLiteral("Cells"), Edit2multi->text()},
                {QStringLiteral("Sex"), RadioButton1multi->isChecked()
                                            ? RadioButton1multi->text()
                                            : RadioButton2multi->text()}};
    // The groups in the order of their first chromosome; the counterstain paints nothing.
    std::vector<Rgb> order;
    // A map runs through its keys by colour value, which says nothing about chromosomes; the
    // separate vector keeps the order of first appearance. If chromosomes 1 and 4 are red and 2 is
    // green, order holds red, green, and the red list holds the names of 1 and 4.
    std::map<Rgb, QStringList> groups;
    for (int k = 1; k <= 24; ++k) {
        // QColor::rgb() sets the top byte to the alpha value, 0xFF for an opaque colour. Without
        // the mask the comparisons with Counterstain and the named paints would fail.
        const Rgb colour = ColorButtons[k - 1]->ButtonColor().rgb() & 0xFFFFFFu;
        if (colour == Counterstain)
            continue;
        // Must be asked before the next statement, because groups[colour] creates the entry and
        // the colour would then never be seen as new.
        if (!groups.count(colour))
            order.push_back(colour);
        groups[colour] << chromosomeName(k);
    }
    // Names within a group are joined with commas and groups with semicolons, so the text can be
    // split back into groups. With no painted chromosome it is empty.
    QStringList text;
    for (const Rgb colour : order)
        text << colourName(colour) + QStringLiteral(": ") +
                    groups[colour].join(QStringLiteral(", "));
    v.inputs.emplace_back(QStringLiteral("Colour groups"), text.join(QStringLiteral("; ")));
    v.derived = {{QStringLiteral("Count of colours"), ColourCountLabel->text()},
                 {QStringLiteral("K"), LabelKValuemulti->text()}};
    addBackground(v, CheckBoxAmulti, Edit5multi, ComboBoxAgeMulti, LabelCRTValueMulti);
    addCurve(v, GenomeYield, Edit4multi, Edit3multi, EditT0multi, Edit6multi);
    v.results = {row(QStringLiteral("F, translocations per cell (FISH)"), LabelFfLowermulti,
                     LabelFf2multi, LabelFfUppermulti),
                 row(QStringLiteral("F, translocations per cell (genome)"), LabelFgLmulti,
                     LabelFg2multi, LabelFgUmulti),
                 row(QStringLiteral("D (Gy)"), LabelDL2multi, LabelD2multi, LabelDU2multi)};
    v.yieldTitle = QString::fromStdString(fishPlotPage().yieldTitle);
    const State &s = state;
    // The numbers come from the state and not from the fields, so that the curve does not depend
    // on parsing the text again.
    v.curve = curveOf(s.AMulti, s.AlphaMulti, s.BetaMulti, s.GMulti, s.DoseMulti);
    v.marks = {{s.FGenomeLowerMulti, s.FGenomeMulti, s.FGenomeUpperMulti},
               {s.DoseLowerMulti, s.DoseMulti, s.DoseUpperMulti}};
    return v;
}
