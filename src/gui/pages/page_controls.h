// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The controls a page's action decisions name, and replaying a decision on
// them.

#include "core/actions/page_action.h"

#include <array>
#include <vector>

class QLineEdit;
class QWidget;

namespace karvela {

class ResultLabel;

struct PageControls {
    // Indexed by PageField.
    std::array<QLineEdit *, 7> fields{};
    // Indexed by PageLabel; the dicentric page has no genome labels.
    std::array<ResultLabel *, 9> labels{};
};

PageFields readFields(const PageControls &controls);

// Shows the warnings and writes the fields and labels in the decision's order:
// each warning is modal, so what follows it happens once it is closed.
void applySteps(QWidget *window, const PageControls &controls,
                const std::vector<ActionStep> &steps);

} // namespace karvela
