// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pages/page_controls.h"

#include "gui/platform/platform.h"
#include "gui/widgets/result_label.h"

#include <QLineEdit>

namespace karvela {

namespace {

// Moves text between a page's controls and the decision code, which names controls by enum value
// and never touches a widget. Fields are read out as plain strings, and the resulting steps are
// replayed one after another on the same controls. The enum values serve as array indexes without
// a check, so each slot that is named must hold a control.
std::string textOf(const PageControls &controls, PageField field) {
    return controls.fields[static_cast<std::size_t>(field)]->text().toStdString();
}

} // namespace

// The braces fill PageFields by position and each entry is a string, so swapping two of them would
// compile and silently mix up the inputs.
PageFields readFields(const PageControls &c) {
    return {textOf(c, PageField::Counted),    textOf(c, PageField::Cells),
            textOf(c, PageField::Beta),       textOf(c, PageField::Alpha),
            textOf(c, PageField::Background), textOf(c, PageField::Time),
            textOf(c, PageField::Time0)};
}

void applySteps(QWidget *window, const PageControls &controls,
                const std::vector<ActionStep> &steps) {
    for (const ActionStep &step : steps) {
        const QString text = QString::fromStdString(step.text);
        switch (step.kind) {
        case ActionStep::Kind::Warn:
            platform().showWarning(window, text);
            break;
        case ActionStep::Kind::SetField:
            controls.fields[static_cast<std::size_t>(step.field)]->setText(text);
            break;
        case ActionStep::Kind::SetLabel:
            controls.labels[static_cast<std::size_t>(step.label)]->setText(text);
            break;
        }
    }
}

} // namespace karvela
