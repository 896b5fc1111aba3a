// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dicentric page: input of the counts and the calibration curve, the two
// buttons, the yield and dose results and the plot. The page owns its
// controls, its state and its handlers; its layout is in dicentric_layout.cpp.

#include "gui/pages/analysis_page.h"

#include <QList>

#include <array>

#include <cstdint>

// Gives the analysis base class what it asks of one page: default texts, tab order, result labels,
// report view, plot and curve fields. Edits arrive at a change slot for each field, and the two
// buttons at the click slots. Figures are held in one State, which PlotDic draws from, so a redraw
// after a resize does not depend on what the fields hold at that moment.
class TDicentricPage : public karvela::AnalysisPage {
    Q_OBJECT
public:
    explicit TDicentricPage(karvela::ResultMenu &menu, QWidget *parent = nullptr);

    void fillDefaultTexts() override;
    void prepare() override;
    void orderTabStops() override;
    QList<karvela::ResultLabel *> resultLabels() const override;
    karvela::PageReportView reportView() const override;
    // Null until the control has been assigned, like the other control pointers here.
    karvela::PlotPicture *plotPicture() const override { return ImagePlotDic; }

    // The plot, drawn from the page state.
    void PlotDic();
    void TextOutAngleDic(int X, int Y, int Angle, int Size, const QString &Text);

    // The controls are public plain pointers, so code outside the class can reach them by name;
    // each starts as null and must not be used before it is assigned.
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
    // The six ResultLabel controls are the ones that have a context popup slot below; the Gy
    // captions beside the doses are plain labels and have none.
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

    // The inputs and results of the last calculation.
    struct State {
        // Kept with the figures because drawing depends on both: a plot that was asked for, and
        // results to draw.
        bool PlotRequestedDic = false;
        std::int32_t AberrationsDic = 0;
        std::int32_t CellsDic = 0;
        double BetaDic = 0;
        double AlphaDic = 0;
        double ADic = 0;
        double TimeDic = 0;
        double Time0Dic = 0;
        // The yield and the dose are each held as a value with a lower and an upper figure.
        double GDic = 0;
        double FDic = 0;
        double FLowerDic = 0;
        double FUpperDic = 0;
        double DoseDic = 0;
        double DoseLowerDic = 0;
        double DoseUpperDic = 0;
    };
    // Every member has an initializer, so before the first calculation the state holds false and
    // zeros, not arbitrary values.
    State state;

public Q_SLOTS:
    // Validation of each parameter field after every change of its text.
    void Edit1dicChange();
    void Edit2dicChange();
    void Edit3dicChange();
    void Edit4dicChange();
    void Edit5dicChange();
    void Edit6dicChange();
    void EditT0dicChange();

    void Button1dicClick();
    void Button2dicClick();
    void ImagePlotDicResize();

    void LabelFgUDicContextPopup();
    void LabelFgDicContextPopup();
    void LabelFgLDicContextPopup();
    void LabelDU2dicContextPopup();
    void LabelD2dicContextPopup();
    void LabelDL2dicContextPopup();

protected:
    // The order is part of the result: field 5 first, then 4, then 3, the reverse of their
    // numbering. The array is a fresh copy, but its pointers lead to the live fields.
    std::array<QLineEdit *, 3> curveFields() const override {
        return {Edit5dic, Edit4dic, Edit3dic};
    }

private:
    void build();
    void connectHandlers();
};
