// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu of the result labels and its "Copy" command.
#include "gui/window/tform1.h"

#include "gui/results/result_label.h"

#include <QMenu>

// Ties a context-menu request on each of 29 result labels to one shared popup, whose action copies
// the text of the label it was opened on. A request runs that label's handler, which stores the
// label's object name in SelectedLabelName; the action later looks this name up among the same
// labels. The labels and MenuItem8 must exist before the connections are made. Connecting a second
// time would run every handler twice per request.
void TForm1::connectResultMenu() {
    const struct {
        karvela::ResultLabel *label;
        // Each row must name the handler of its own label: with LabelFf2 beside
        // LabelFg2ContextPopup, a request on the first would copy the text of the second.
        void (TForm1::*onPopup)();
    } labels[] = {
        {LabelFgUDic, &TForm1::LabelFgUDicContextPopup},
        {LabelFgDic, &TForm1::LabelFgDicContextPopup},
        {LabelFgLDic, &TForm1::LabelFgLDicContextPopup},
        {LabelDU2dic, &TForm1::LabelDU2dicContextPopup},
        {LabelD2dic, &TForm1::LabelD2dicContextPopup},
        {LabelDL2dic, &TForm1::LabelDL2dicContextPopup},
        {LabelFPValue, &TForm1::LabelFPValueContextPopup},
        {LabelKValue, &TForm1::LabelKValueContextPopup},
        {LabelCRTValue, &TForm1::LabelCRTValueContextPopup},
        {LabelFfLower, &TForm1::LabelFfLowerContextPopup},
        {LabelFf2, &TForm1::LabelFf2ContextPopup},
        {LabelFfUpper, &TForm1::LabelFfUpperContextPopup},
        {LabelFgL, &TForm1::LabelFgLContextPopup},
        {LabelFg2, &TForm1::LabelFg2ContextPopup},
        {LabelFgU, &TForm1::LabelFgUContextPopup},
        {LabelDL2, &TForm1::LabelDL2ContextPopup},
        {LabelD2, &TForm1::LabelD2ContextPopup},
        {LabelDU2, &TForm1::LabelDU2ContextPopup},
        {LabelKValuemulti, &TForm1::LabelKValuemultiContextPopup},
        {LabelCRTValueMulti, &TForm1::LabelCRTValueMultiContextPopup},
        {LabelFfLowermulti, &TForm1::LabelFfLowermultiContextPopup},
        {LabelFf2multi, &TForm1::LabelFf2multiContextPopup},
        {LabelFfUppermulti, &TForm1::LabelFfUppermultiContextPopup},
        {LabelFgLmulti, &TForm1::LabelFgLmultiContextPopup},
        {LabelFg2multi, &TForm1::LabelFg2multiContextPopup},
        {LabelFgUmulti, &TForm1::LabelFgUmultiContextPopup},
        {LabelDL2multi, &TForm1::LabelDL2multiContextPopup},
        {LabelD2multi, &TForm1::LabelD2multiContextPopup},
        {LabelDU2multi, &TForm1::LabelDU2multiContextPopup},
    };
    for (const auto &entry : labels) {
        karvela::ResultLabel *label = entry.label;
        const auto onPopup = entry.onPopup;
        // Qt emits this signal only while the label's context menu policy is
        // Qt::CustomContextMenu. The lambda takes label and onPopup by value because the table is
        // gone once this method returns.
        connect(label, &QWidget::customContextMenuRequested, this,
                [this, label, onPopup](const QPoint &at) {
                    (this->*onPopup)();
                    // popup() returns without waiting for a choice, so the name is stored
                    // beforehand. The point arrives in the label's coordinates: with the label's
                    // corner at (300, 200) on the screen, a click at (5, 8) opens the menu at
                    // (305, 208).
                    PopupMenu1->popup(label->mapToGlobal(at));
                });
    }
    connect(MenuItem8, &QAction::triggered, this, &TForm1::MenuItem8Click);
}

void TForm1::rememberLabel(const karvela::ResultLabel *label) {
    // Replaces the name from the previous request; the name stays after the menu closes.
    SelectedLabelName = label->objectName();
}

// The handlers take no position, since the lambda places the menu; one member pointer type
// therefore fits them all.
void TForm1::LabelFgUDicContextPopup() {
    rememberLabel(LabelFgUDic);
}
void TForm1::LabelFgDicContextPopup() {
    rememberLabel(LabelFgDic);
}
void TForm1::LabelFgLDicContextPopup() {
    rememberLabel(LabelFgLDic);
}
void TForm1::LabelDU2dicContextPopup() {
    rememberLabel(LabelDU2dic);
}
void TForm1::LabelD2dicContextPopup() {
    rememberLabel(LabelD2dic);
}
void TForm1::LabelDL2dicContextPopup() {
    rememberLabel(LabelDL2dic);
}
void TForm1::LabelFPValueContextPopup() {
    rememberLabel(LabelFPValue);
}
void TForm1::LabelKValueContextPopup() {
    rememberLabel(LabelKValue);
}
void TForm1::LabelCRTValueContextPopup() {
    rememberLabel(LabelCRTValue);
}
void TForm1::LabelFfLowerContextPopup() {
    rememberLabel(LabelFfLower);
}
void TForm1::LabelFf2ContextPopup() {
    rememberLabel(LabelFf2);
}
void TForm1::LabelFfUpperContextPopup() {
    rememberLabel(LabelFfUpper);
}
void TForm1::LabelFgLContextPopup() {
    rememberLabel(LabelFgL);
}
void TForm1::LabelFg2ContextPopup() {
    rememberLabel(LabelFg2);
}
void TForm1::LabelFgUContextPopup() {
    rememberLabel(LabelFgU);
}
void TForm1::LabelDL2ContextPopup() {
    rememberLabel(LabelDL2);
}
void TForm1::LabelD2ContextPopup() {
    rememberLabel(LabelD2);
}
void TForm1::LabelDU2ContextPopup() {
    rememberLabel(LabelDU2);
}
// The multi labels share the single remembered name with the others, so the latest request decides
// what is copied, whichever group it came from.
void TForm1::LabelKValuemultiContextPopup() {
    rememberLabel(LabelKValuemulti);
}
void TForm1::LabelCRTValueMultiContextPopup() {
    rememberLabel(LabelCRTValueMulti);
}
void TForm1::LabelFfLowermultiContextPopup() {
    rememberLabel(LabelFfLowermulti);
}
void TForm1::LabelFf2multiContextPopup() {
    rememberLabel(LabelFf2multi);
}
void TForm1::LabelFfUppermultiContextPopup() {
    rememberLabel(LabelFfUppermulti);
}
void TForm1::LabelFgLmultiContextPopup() {
    rememberLabel(LabelFgLmulti);
}
void TForm1::LabelFg2multiContextPopup() {
    rememberLabel(LabelFg2multi);
}
void TForm1::LabelFgUmultiContextPopup() {
    rememberLabel(LabelFgUmulti);
}
void TForm1::LabelDL2multiContextPopup() {
    rememberLabel(LabelDL2multi);
}
void TForm1::LabelD2multiContextPopup() {
    rememberLabel(LabelD2multi);
}
void TForm1::LabelDU2multiContextPopup() {
    rememberLabel(LabelDU2multi);
}

// The label's text exactly as shown: number, separator, sign; no unit.
void TForm1::MenuItem8Click() {
    // Holds the same labels as the table in connectResultMenu. A label listed only there would
    // open the menu, but copying would find no match and leave the clipboard as it was.
    const karvela::ResultLabel *candidates[] = {
        LabelFPValue,       LabelKValue,   LabelFf2,         LabelFg2,          LabelD2,
        LabelDL2,           LabelDU2,      LabelFfUpper,     LabelFfLower,      LabelCRTValue,
        LabelFgU,           LabelFgL,      LabelKValuemulti, LabelFf2multi,     LabelFg2multi,
        LabelD2multi,       LabelDL2multi, LabelDU2multi,    LabelFfUppermulti, LabelFfLowermulti,
        LabelCRTValueMulti, LabelFgUmulti, LabelFgLmulti,    LabelD2dic,        LabelDL2dic,
        LabelDU2dic,        LabelFgDic,    LabelFgLDic,      LabelFgUDic};
    for (const karvela::ResultLabel *label : candidates) {
        // The first match ends the search, so object names must differ among these labels. The
        // text is read now, not when the menu opened, so a number changed in between is copied in
        // its new form.
        if (label->objectName() == SelectedLabelName) {
            karvela::platform().setClipboardText(label->text());
            return;
        }
    }
}
