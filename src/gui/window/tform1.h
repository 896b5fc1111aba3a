// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Karvela's main window.
//
// How the code fits together: everything the program decides (decimal text,
// key filters and field validation, yields and doses, what "Calculate" and
// "Plotting..." do on each page, chromosome fractions, plot geometry, the
// configuration file, the messages) lives in pure C++ in src/core, the
// karvela_core library, which knows nothing of Qt. This window, in src/gui, is
// the glue: its handlers read the controls, call the core's decision and
// apply what it returns. Everything that would block or touch the desktop
// (message boxes, dialogs, the clipboard, the browser) goes through
// karvela::platform(), so the window can be driven by tests. The controls keep
// the names the whole team uses for them, and every control's objectName is
// that name.

#include "gui/platform/platform.h"

#include <QHash>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <optional>

class QAction;
class QKeyEvent;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TColorButton;

namespace karvela {
enum class FieldFamily;
enum class KeyFilterKind;
enum class Parameter;
class FormulaPicture;
class PlotPicture;
class ResultLabel;
} // namespace karvela

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The decimal separator in effect: '.' or ',' (any separator other than
    // '.' selects the comma notation).
    char decimalSeparator() const;
    // Rounds x to n decimals and writes it in the notation in effect.
    QString FormatData(double x, int n) const;
    // The text of a numeric result label: six decimals, notation in effect.
    QString ResultText(double x) const;

    // Start-up: the values and marks that the stored window description does
    // not carry, then the painting state of both FISH pages.
    void fillDefaultTexts();
    void CreateComponentsMulti();
    void CromosomesCheckValue();
    void CromosomesCheckValueMulti();
    void CheckingBoxA();
    void CheckingBoxAMulti();

    // Key filters of the parameter fields, run before a typed character
    // reaches the text. True when the key was swallowed or replaced.
    bool Edit1KeyPress(QLineEdit *field, QKeyEvent *key);
    bool Edit3KeyPress(QLineEdit *field, QKeyEvent *key);
    bool Edit6KeyPress(QLineEdit *field, QKeyEvent *key);

    // The plots, drawn from the page state.
    void PlotDic();
    void Plot();
    void PlotMulti();
    // Text on a page's plot in Tahoma, Size pixels high, turned Angle degrees
    // counter-clockwise, starting at (X, Y).
    void TextOutAngleDic(int X, int Y, int Angle, int Size, const QString &Text);
    void TextOutAngle(int X, int Y, int Angle, int Size, const QString &Text);
    void TextOutAngleMulti(int X, int Y, int Angle, int Size, const QString &Text);

    // The 29 labels that show computed numbers, in page order.
    QList<karvela::ResultLabel *> resultLabels() const;

    // ---- frame -------------------------------------------------------------
    QTabWidget *TabControl1 = nullptr;
    QWidget *TabSheet3 = nullptr; // dicentric analysis
    QWidget *TabSheet1 = nullptr; // single-colour FISH
    QWidget *TabSheet2 = nullptr; // multicolour FISH

    QMenu *MenuItem1 = nullptr; // File
    QAction *MenuItem3 = nullptr;
    QAction *MenuItem4 = nullptr;
    QAction *MenuItem6 = nullptr;
    QAction *MenuItem5 = nullptr;
    QMenu *MenuItem2 = nullptr; // Help
    QAction *MenuItem7 = nullptr;
    QAction *MenuItem9 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *MenuItem8 = nullptr;

    karvela::FileDialogSetup OpenDialog1;
    karvela::FileDialogSetup SaveDialog1;
    karvela::FileDialogSetup SavePictureDialog1;

    // ---- dicentric page ----------------------------------------------------
    QGroupBox *GroupBox3dic = nullptr;
    QLabel *LabelDicentresdic = nullptr;
    QLineEdit *Edit1dic = nullptr;
    QLabel *LabelCelldic = nullptr;
    QLineEdit *Edit2dic = nullptr;
    karvela::FormulaPicture *Image1dic = nullptr;
    karvela::FormulaPicture *Image9dic = nullptr;
    QLineEdit *Edit5dic = nullptr;
    karvela::FormulaPicture *Image3dic = nullptr;
    QLineEdit *Edit4dic = nullptr;
    karvela::FormulaPicture *Image4dic = nullptr;
    QLineEdit *Edit3dic = nullptr;
    karvela::FormulaPicture *Image5dic = nullptr;
    QLabel *LabelTimePEdic = nullptr;
    karvela::FormulaPicture *Image7dic = nullptr;
    QLineEdit *EditT0dic = nullptr;
    QLabel *LabelTimehour1dic = nullptr;
    karvela::FormulaPicture *Image6dic = nullptr;
    QLineEdit *Edit6dic = nullptr;
    QLabel *LabelTimehourdic = nullptr;
    QPushButton *Button1dic = nullptr;
    QPushButton *Button2dic = nullptr;
    QGroupBox *GroupBox4dic = nullptr;
    karvela::FormulaPicture *ImageFLDic = nullptr;
    karvela::ResultLabel *LabelFgUDic = nullptr;
    karvela::FormulaPicture *ImageFDic = nullptr;
    karvela::ResultLabel *LabelFgDic = nullptr;
    karvela::FormulaPicture *ImageFUDic = nullptr;
    karvela::ResultLabel *LabelFgLDic = nullptr;
    karvela::FormulaPicture *ImageDU = nullptr;
    karvela::ResultLabel *LabelDU2dic = nullptr;
    QLabel *LabelDuGydic = nullptr;
    karvela::FormulaPicture *ImageD = nullptr;
    karvela::ResultLabel *LabelD2dic = nullptr;
    QLabel *LabelDGydic = nullptr;
    karvela::FormulaPicture *ImageDL = nullptr;
    karvela::ResultLabel *LabelDL2dic = nullptr;
    QLabel *LabelDLGydic = nullptr;
    QGroupBox *GroupBox5dic = nullptr;
    karvela::PlotPicture *ImagePlotDic = nullptr;

    // ---- single-colour FISH page -------------------------------------------
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    karvela::FormulaPicture *Image2 = nullptr;
    QLabel *LabelAge = nullptr;
    QComboBox *ComboBoxAge = nullptr;
    // Chromosomes 1 to 22, X and Y, in that order.
    std::array<QCheckBox *, 24> ChromosomeCheckBoxes{};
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

    // ---- multicolour FISH page ---------------------------------------------
    QGroupBox *GroupBoxMulti1 = nullptr;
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
    QCheckBox *CheckBoxAmulti = nullptr;
    karvela::FormulaPicture *Image9multi = nullptr;
    karvela::FormulaPicture *ImageAageMulti = nullptr;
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

    // ---- program state -----------------------------------------------------
    bool IsMale = false;
    bool IsMaleMulti = false;
    bool PlotRequestedDic = false;
    bool PlotRequested = false;
    bool PlotRequestedMulti = false;

    // Dicentric page: the inputs and results of the last calculation.
    std::int32_t AberrationsDic = 0;
    std::int32_t CellsDic = 0;
    double BetaDic = 0;
    double AlphaDic = 0;
    double ADic = 0;
    double TimeDic = 0;
    double Time0Dic = 0;
    double GDic = 0;
    double FDic = 0;
    double FLowerDic = 0;
    double FUpperDic = 0;
    double DoseDic = 0;
    double DoseLowerDic = 0;
    double DoseUpperDic = 0;

    // Single-colour FISH page: painting state, background and last calculation.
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
    double Dose = 0;
    double DoseLower = 0;
    double DoseUpper = 0;

    // Multicolour FISH page: the same, with the colour groups.
    std::int32_t CountOfColours = 0;
    double DMulti = 0;
    double KMulti = 0;
    std::int32_t AgeMulti = 0;
    double AAgeMulti = 0;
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
    double FGenomeMulti = 0;
    double FGenomeLowerMulti = 0;
    double FGenomeUpperMulti = 0;
    double DoseMulti = 0;
    double DoseLowerMulti = 0;
    double DoseUpperMulti = 0;

    // The colour-group rows of the multicolour page, built at start-up.
    std::array<TColorButton *, 24> ColorButtons{};
    std::array<QLabel *, 24> ChromosomeLabels{};
    std::array<QLabel *, 24> FractionLabels{};
    QLabel *ColourCountLabel = nullptr;
    QLabel *ColourCountCaption = nullptr;

    // The result label on which the context menu was last opened.
    QString SelectedLabelName;

public Q_SLOTS:
    void MenuItem3Click();
    void MenuItem4Click();
    void MenuItem5Click();
    void MenuItem6Click();
    void ImagePlotDicResize();
    void ImagePlotResize();
    void ImagePlotMultiResize();
    void MenuItem7Click();
    void MenuItem8Click();
    void MenuItem9Click();

    void LabelFgUDicContextPopup();
    void LabelFgDicContextPopup();
    void LabelFgLDicContextPopup();
    void LabelDU2dicContextPopup();
    void LabelD2dicContextPopup();
    void LabelDL2dicContextPopup();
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

    // Validation of each parameter field after every change of its text.
    void Edit1dicChange();
    void Edit2dicChange();
    void Edit3dicChange();
    void Edit4dicChange();
    void Edit5dicChange();
    void Edit6dicChange();
    void EditT0dicChange();
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void Edit5Change();
    void Edit6Change();
    void EditT0Change();
    void Edit1multiChange();
    void Edit2multiChange();
    void Edit3multiChange();
    void Edit4multiChange();
    void Edit5multiChange();
    void Edit6multiChange();
    void EditT0multiChange();

    void Button1dicClick();
    void Button2dicClick();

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
    void RadioButton1Change();
    void RadioButton2Change();
    void CheckBoxAChange();
    void ComboBoxAgeChange();
    void CheckBoxAmultiChange();
    void ComboBoxAgeMultiChange();
    void Button1Click();
    void Button2Click();

    void CheckSexMulti();
    void ColorButtonCLick();
    void RadioButton1multiChange();
    void RadioButton2multiChange();
    void Button1multiClick();
    void Button2multiClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createFrame();
    void buildDicentricPage();
    void buildFishPage();
    void buildMultiPage();
    // Tab orders are set once the pages sit in the tab control: moving a
    // page into it would rearrange them again.
    void orderDicentricTabStops();
    void orderFishTabStops();
    void orderMultiTabStops();
    void connectEntryFields();
    void connectDicentricActions();
    void connectPaintingControls();
    void connectResultMenu();
    void connectPlots();
    void rememberLabel(const karvela::ResultLabel *label);
    // The colour rows close up on a short screen.
    int colourRowPitch() const;
    void arrangeColourRows();
    void connectFishActions();
    bool filterKey(QLineEdit *field, QKeyEvent *key, karvela::KeyFilterKind kind);
    void validateField(QLineEdit *field, karvela::FieldFamily family, karvela::Parameter parameter);
    void validateCount(QLineEdit *field, karvela::Parameter parameter);
    void validateDecimal(QLineEdit *field, karvela::Parameter parameter);

    QHash<QObject *, karvela::KeyFilterKind> m_keyFilters;
};
