// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The multicolour FISH page: the colour-group column, K, the input of counts
// and curve, the frequency and dose results and the plot. The page owns its
// controls, its state and its handlers; its layout, the colour rows
// included, is in multi_layout.cpp.

#include "gui/pages/analysis_page.h"

#include <QList>

#include <array>
#include <cstdint>

// Holds the multicolour page as one widget class: input fields, result labels, colour rows and a
// plot, plus a plain struct with the numbers behind them. The colour on each row's button decides
// which group a chromosome belongs to, and the groups lead to K. The typed fields and the chosen
// background supply the curve, and reportView collects the field texts, label texts and state into
// one report. Control pointers start out null and the colour rows have their own building step, so
// both must exist before a method that reads them runs.
class TColorButton;

namespace karvela {
struct FishPageView;
} // namespace karvela

class TMultiPage : public karvela::AnalysisPage {
    Q_OBJECT
public:
    explicit TMultiPage(karvela::ResultMenu &menu, QWidget *parent = nullptr);

    void fillDefaultTexts() override;
    void prepare() override;
    void orderTabStops() override;
    QList<karvela::ResultLabel *> resultLabels() const override;
    karvela::PageReportView reportView() const override;
    // Returns null until the picture has been created, because the member starts as nullptr.
    karvela::PlotPicture *plotPicture() const override { return ImagePlotMulti; }

    // The colour rows, built at start-up.
    void CreateComponentsMulti();
    // C_k of every chromosome in its button's colour, for the sex chosen.
    void CheckSexMulti();
    // The painting: the colour groups, their term and K.
    void CromosomesCheckValueMulti();
    // The background in effect: entered A, or A_age from the age chosen.
    void CheckingBoxAMulti();

    // The plot, drawn from the page state.
    void PlotMulti();
    void TextOutAngleMulti(int X, int Y, int Angle, int Size, const QString &Text);

    QGroupBox *GroupBoxMulti1 = nullptr;
    // The report takes this button's caption as the sex when it is checked and the other button's
    // caption in any other case, so the captions double as report text.
    QRadioButton *RadioButton1multi = nullptr;
    QRadioButton *RadioButton2multi = nullptr;
    QLabel *LabelAgeMulti = nullptr;
    QComboBox *ComboBoxAgeMulti = nullptr;
    karvela::FormulaPicture *Image10 = nullptr;
    QGroupBox *GroupBox2multi = nullptr;
    karvela::FormulaPicture *ImageKmaleMulti = nullptr;
    karvela::FormulaPicture *ImageKfemaleMulti = nullptr;
    karvela::ResultLabel *LabelKValuemulti = nullptr;
    karvela::FormulaPicture *ImageFpMulti = nullptr;
    QGroupBox *GroupBox3multi = nullptr;
    QLabel *LabelTranslocationmulti = nullptr;
    QLineEdit *Edit1multi = nullptr;
    QLabel *LabelCellmulti = nullptr;
    QLineEdit *Edit2multi = nullptr;
    karvela::FormulaPicture *Image1multi = nullptr;
    karvela::FormulaPicture *ImageYageMulti = nullptr;
    // Checked means the A typed in Edit5multi counts; unchecked means A comes from the age in
    // ComboBoxAgeMulti. The report follows the same switch.
    QCheckBox *CheckBoxAmulti = nullptr;
    karvela::FormulaPicture *Image9multi = nullptr;
    karvela::FormulaPicture *ImageAageMulti = nullptr;
    // Holds A. The field numbers run against the order of the curve: A is in 5, alpha in 4 and
    // beta in 3.
    QLineEdit *Edit5multi = nullptr;
    karvela::ResultLabel *LabelCRTValueMulti = nullptr;
    karvela::FormulaPicture *Image3multi = nullptr;
    QLineEdit *Edit4multi = nullptr;
    karvela::FormulaPicture *ImageFAageMulti = nullptr;
    karvela::FormulaPicture *Image4multi = nullptr;
    QLineEdit *Edit3multi = nullptr;
    karvela::FormulaPicture *Image5multi = nullptr;
    karvela::FormulaPicture *ImageYTageMulti = nullptr;
    QLabel *LabelTimePEmulti = nullptr;
    karvela::FormulaPicture *Image7multi = nullptr;
    QLineEdit *EditT0multi = nullptr;
    QLabel *LabelTimehour1multi = nullptr;
    karvela::FormulaPicture *Image6multi = nullptr;
    // Holds t, the exposure time in hours, while EditT0multi holds t₀; the report passes both to
    // addCurve, t₀ first.
    QLineEdit *Edit6multi = nullptr;
    QLabel *LabelTimehourmulti = nullptr;
    QPushButton *Button1multi = nullptr;
    QGroupBox *GroupBox4multi = nullptr;
    karvela::FormulaPicture *ImageFfishMulti1 = nullptr;
    karvela::ResultLabel *LabelFfLowermulti = nullptr;
    karvela::FormulaPicture *ImageFfishMulti = nullptr;
    karvela::ResultLabel *LabelFf2multi = nullptr;
    karvela::FormulaPicture *ImageFfishMulti2 = nullptr;
    karvela::ResultLabel *LabelFfUppermulti = nullptr;
    karvela::FormulaPicture *ImageFgenomeLMulti = nullptr;
    // The genome labels carry the yields that belong to the marks in the report; the LabelFf
    // labels give the FISH yields as text only.
    karvela::ResultLabel *LabelFgLmulti = nullptr;
    karvela::FormulaPicture *ImageFgenomeMulti = nullptr;
    karvela::ResultLabel *LabelFg2multi = nullptr;
    karvela::FormulaPicture *ImageFgenomeUMulti = nullptr;
    karvela::ResultLabel *LabelFgUmulti = nullptr;
    QGroupBox *GroupBox7 = nullptr;
    karvela::FormulaPicture *ImageDMulti = nullptr;
    karvela::ResultLabel *LabelD2multi = nullptr;
    QLabel *LabelDGymulti = nullptr;
    karvela::FormulaPicture *ImageDLMulti = nullptr;
    karvela::ResultLabel *LabelDL2multi = nullptr;
    QLabel *LabelDLGymulit = nullptr;
    karvela::FormulaPicture *ImageDUMulti = nullptr;
    karvela::ResultLabel *LabelDU2multi = nullptr;
    QLabel *LabelDuGymulti = nullptr;
    QPushButton *Button2multi = nullptr;
    QGroupBox *GroupBox5multi = nullptr;
    karvela::PlotPicture *ImagePlotMulti = nullptr;

    // The colour-group rows, built at start-up.
    std::array<TColorButton *, 24> ColorButtons{};
    // Index k - 1 belongs to chromosome k, as in ColorButtons and FractionLabels, so one index
    // reaches the whole row.
    std::array<QLabel *, 24> ChromosomeLabels{};
    std::array<QLabel *, 24> FractionLabels{};
    // Its text is copied into the report as it stands, so it must be up to date before a report is
    // made.
    QLabel *ColourCountLabel = nullptr;
    QLabel *ColourCountCaption = nullptr;

    // Colour groups, background and last calculation.
    struct State {
        // The report reads the sex from the radio buttons and not from this flag, so the two have
        // to change together.
        bool IsMaleMulti = false;
        bool PlotRequestedMulti = false;
        std::int32_t CountOfColours = 0;
        // The term of the colour groups that goes with K, not a dose; the dose is in DoseMulti.
        double DMulti = 0;
        double KMulti = 0;
        std::int32_t AgeMulti = 0;
        double AAgeMulti = 0;
        // The background in effect, whether typed or taken from AAgeMulti; this is the value the
        // report's curve uses.
        double AMulti = 0;
        std::int32_t AberrationsMulti = 0;
        std::int32_t CellsMulti = 0;
        double BetaMulti = 0;
        double AlphaMulti = 0;
        double TimeMulti = 0;
        double Time0Multi = 0;
        double GMulti = 0;
        double FFishMulti = 0;
        double FFishLowerMulti = 0;
        double FFishUpperMulti = 0;
        // The three genome yields are the report's yield marks, in the order lower, value, upper.
        double FGenomeMulti = 0;
        double FGenomeLowerMulti = 0;
        double FGenomeUpperMulti = 0;
        // Zero stands for no dose found: the report then leaves out its curve, because curveOf
        // accepts only a dose above zero.
        double DoseMulti = 0;
        double DoseLowerMulti = 0;
        double DoseUpperMulti = 0;
    };
    // Everything in it starts at zero or false, so a report made before a calculation has zero
    // marks and no curve.
    State state;

public Q_SLOTS:
    // Validation of each parameter field after every change of its text.
    void Edit1multiChange();
    void Edit2multiChange();
    void Edit3multiChange();
    void Edit4multiChange();
    void Edit5multiChange();
    void Edit6multiChange();
    void EditT0multiChange();

    void ColorButtonCLick();
    void RadioButton1multiChange();
    void RadioButton2multiChange();
    void CheckBoxAmultiChange();
    void ComboBoxAgeMultiChange();

    void Button1multiClick();
    void Button2multiClick();
    void ImagePlotMultiResize();

    void LabelKValuemultiContextPopup();
    void LabelCRTValueMultiContextPopup();
    void LabelFfLowermultiContextPopup();
    void LabelFf2multiContextPopup();
    void LabelFfUppermultiContextPopup();
    void LabelFgLmultiContextPopup();
    void LabelFg2multiContextPopup();
    void LabelFgUmultiContextPopup();
    void LabelDL2multiContextPopup();
    void LabelD2multiContextPopup();
    void LabelDU2multiContextPopup();

protected:
    // The order is A, alpha, beta, the reverse of the field numbers. The three pointers share one
    // type, so exchanging two of them would still compile.
    std::array<QLineEdit *, 3> curveFields() const override {
        return {Edit5multi, Edit4multi, Edit3multi};
    }

private:
    void build();
    void connectHandlers();
    karvela::FishPageView view();
    // The colour rows close up on a short screen.
    int colourRowPitch() const;
    // Applies the pitch to buttons, labels and the colour count together, so that a row stays
    // aligned when the height changes.
    void arrangeColourRows();
};
