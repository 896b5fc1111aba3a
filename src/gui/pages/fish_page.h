// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The single-colour FISH page: the chromosome column, fp and K, the input of
// counts and curve, the frequency and dose results and the plot. The page
// owns its controls, its state and its handlers; its layout is in
// fish_layout.cpp.

#include "gui/pages/analysis_page.h"

#include <QList>

#include <array>
#include <cstdint>

namespace karvela {
// Declares a Qt page built on AnalysisPage: public pointers to its controls, a nested State for
// the figures its methods share, and slots that take no arguments. The overrides let code that
// knows only AnalysisPage fill in default texts, prepare the page, order its tab stops and collect
// its result labels, report view and plot picture. Control pointers start null and the numbers in
// State start at zero, so both hold nothing useful until the page has been built and prepared.
// FishPageView is only forward declared here, so a source file that calls view() needs its full
// definition.
struct FishPageView;
} // namespace karvela

// The class stands in the global namespace while its base and helper types are in karvela, hence
// the qualified names. Q_OBJECT means moc has to process this header.
class TFishPage : public karvela::AnalysisPage {
    Q_OBJECT
public:
    // The menu comes by reference, so a page cannot be made without one; explicit keeps a
    // ResultMenu from turning into a page by implicit conversion.
    explicit TFishPage(karvela::ResultMenu &menu, QWidget *parent = nullptr);

    void fillDefaultTexts() override;
    void prepare() override;
    void orderTabStops() override;
    QList<karvela::ResultLabel *> resultLabels() const override;
    karvela::PageReportView reportView() const override;
    // Null until ImagePlot has been assigned. The method is const, yet the picture it hands out
    // can be drawn on.
    karvela::PlotPicture *plotPicture() const override { return ImagePlot; }

    // The painting: C_k of every chromosome, fp and K from the marks and the sex.
    void CromosomesCheckValue();
    // The background in effect: entered A, or A_age from the age chosen.
    void CheckingBoxA();

    // The plot, drawn from the page state.
    void Plot();
    void TextOutAngle(int X, int Y, int Angle, int Size, const QString &Text);

    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    karvela::FormulaPicture *Image2 = nullptr;
    QLabel *LabelAge = nullptr;
    QComboBox *ComboBoxAge = nullptr;
    // Chromosomes 1 to 22, X and Y, in that order.
    std::array<QCheckBox *, 24> ChromosomeCheckBoxes{};
    // The empty braces set all 24 pointers to null; without them the entries would hold
    // indeterminate values. With the order given above, chromosome 1 is at index 0, X at 22 and Y
    // at 23.
    std::array<QLabel *, 24> ChromosomeValueLabels{};
    QGroupBox *GroupBox2 = nullptr;
    karvela::FormulaPicture *Image9 = nullptr;
    karvela::ResultLabel *LabelFPValue = nullptr;
    karvela::FormulaPicture *ImageKmale = nullptr;
    karvela::FormulaPicture *ImageKfemale = nullptr;
    karvela::ResultLabel *LabelKValue = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QLabel *LabelTranslocation = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *LabelCell = nullptr;
    QLineEdit *Edit2 = nullptr;
    karvela::FormulaPicture *Image1 = nullptr;
    karvela::FormulaPicture *ImageYage = nullptr;
    QCheckBox *CheckBoxA = nullptr;
    karvela::FormulaPicture *Image8 = nullptr;
    karvela::FormulaPicture *ImageAage = nullptr;
    QLineEdit *Edit5 = nullptr;
    karvela::ResultLabel *LabelCRTValue = nullptr;
    karvela::FormulaPicture *Image3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    karvela::FormulaPicture *ImageFAage = nullptr;
    karvela::FormulaPicture *Image4 = nullptr;
    QLineEdit *Edit3 = nullptr;
    karvela::FormulaPicture *Image5 = nullptr;
    karvela::FormulaPicture *ImageYTage = nullptr;
    QLabel *LabelTimePE = nullptr;
    karvela::FormulaPicture *Image7 = nullptr;
    QLineEdit *EditT0 = nullptr;
    QLabel *LabelTimehour1 = nullptr;
    karvela::FormulaPicture *Image6 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLabel *LabelTimehour = nullptr;
    QPushButton *Button1 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    karvela::FormulaPicture *ImageFfishFishLower = nullptr;
    karvela::ResultLabel *LabelFfLower = nullptr;
    karvela::FormulaPicture *ImageFfishFish = nullptr;
    karvela::ResultLabel *LabelFf2 = nullptr;
    karvela::FormulaPicture *ImageFfishFishUpper = nullptr;
    karvela::ResultLabel *LabelFfUpper = nullptr;
    karvela::FormulaPicture *ImageFgenomeLFish = nullptr;
    karvela::ResultLabel *LabelFgL = nullptr;
    karvela::FormulaPicture *ImageFgenomeFish = nullptr;
    karvela::ResultLabel *LabelFg2 = nullptr;
    karvela::FormulaPicture *ImageFgenomeUFish = nullptr;
    karvela::ResultLabel *LabelFgU = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    karvela::FormulaPicture *ImageDFish = nullptr;
    karvela::ResultLabel *LabelD2 = nullptr;
    QLabel *LabelDGy = nullptr;
    karvela::FormulaPicture *ImageDLFish = nullptr;
    karvela::ResultLabel *LabelDL2 = nullptr;
    QLabel *LabelDLGy = nullptr;
    karvela::FormulaPicture *ImageDUFish = nullptr;
    karvela::ResultLabel *LabelDU2 = nullptr;
    QLabel *LabelDuGy = nullptr;
    QPushButton *Button2 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    karvela::PlotPicture *ImagePlot = nullptr;

    // Painting state, background and last calculation.
    struct State {
        bool IsMale = false;
        bool PlotRequested = false;
        // The braces zero all 24 entries, as the plain members get their zero from their own
        // initialisers.
        std::array<double, 24> Ck{};
        double Fp = 0;
        double K = 0;
        std::int32_t Age = 0;
        double AAge = 0;
        double A = 0;
        std::int32_t Aberrations = 0;
        std::int32_t Cells = 0;
        double Beta = 0;
        double Alpha = 0;
        double Time = 0;
        double Time0 = 0;
        double G = 0;
        double FFish = 0;
        double FFishLower = 0;
        double FFishUpper = 0;
        double FGenome = 0;
        double FGenomeLower = 0;
        double FGenomeUpper = 0;
        // Zero is also the starting value, so a dose of 0 cannot by itself be told from no
        // calculation yet.
        double Dose = 0;
        double DoseLower = 0;
        double DoseUpper = 0;
    };
    State state;

public Q_SLOTS:
    // Validation of each parameter field after every change of its text.
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void Edit5Change();
    void Edit6Change();
    void EditT0Change();

    // One slot for each of the 24 check boxes. None takes the new check state: Qt lets a slot
    // accept fewer arguments than its signal sends, so a slot has to read the box itself.
    void CheckBox1Change();
    void CheckBox2Change();
    void CheckBox3Change();
    void CheckBox4Change();
    void CheckBox5Change();
    void CheckBox6Change();
    void CheckBox7Change();
    void CheckBox8Change();
    void CheckBox9Change();
    void CheckBox10Change();
    void CheckBox11Change();
    void CheckBox12Change();
    void CheckBox13Change();
    void CheckBox14Change();
    void CheckBox15Change();
    void CheckBox16Change();
    void CheckBox17Change();
    void CheckBox18Change();
    void CheckBox19Change();
    void CheckBox20Change();
    void CheckBox21Change();
    void CheckBox22Change();
    void CheckBoxXChange();
    void CheckBoxYChange();
    // When the choice moves from one radio button to the other, Qt emits toggled for both. These
    // slots receive no flag, so a connection has to pass on only the button that became checked.
    void RadioButton1Change();
    void RadioButton2Change();
    void CheckBoxAChange();
    void ComboBoxAgeChange();

    void Button1Click();
    void Button2Click();
    void ImagePlotResize();

    // One slot for each of the twelve ResultLabel members, so each can name its label without
    // asking who sent the signal.
    void LabelFPValueContextPopup();
    void LabelKValueContextPopup();
    void LabelCRTValueContextPopup();
    void LabelFfLowerContextPopup();
    void LabelFf2ContextPopup();
    void LabelFfUpperContextPopup();
    void LabelFgLContextPopup();
    void LabelFg2ContextPopup();
    void LabelFgUContextPopup();
    void LabelDL2ContextPopup();
    void LabelD2ContextPopup();
    void LabelDU2ContextPopup();

protected:
    // The order does not follow the object numbers, and a caller can tell the three entries apart
    // only by position, so changing it would silently swap parameters.
    std::array<QLineEdit *, 3> curveFields() const override { return {Edit5, Edit4, Edit3}; }

private:
    void build();
    void connectHandlers();
    // Returned by value and not const. The multicolour page fills the same type with pointers into
    // its own state, so treat a view as usable only while its page exists.
    karvela::FishPageView view();
};
