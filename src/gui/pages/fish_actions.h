// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Calculate" and "Plotting..." of the two FISH pages. Both refresh their
// painting first (its own warnings come before the action's), then hand the
// fields, the painting in effect and the page state to the same decision.

#include "core/actions/fish_action.h"
#include "gui/pages/page_controls.h"

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QWidget;

namespace karvela {

// What one FISH page's actions read and write: its controls, and its state
// under the page's own names.
struct FishPageView {
    FishPage page;
    PageControls controls;
    QCheckBox *enteredBackground;
    std::function<void()> refreshPainting;
    std::function<void()> plot;
    bool &plotRequested;
    const double &paintedFraction; // fp, or the colour-group term on the multicolour page
    const double &factor;          // K
    const double &background;      // A in effect
    std::int32_t &aberrations;
    std::int32_t &cells;
    double &beta;
    double &alpha;
    double &time;
    double &time0;
    double &g;
    std::array<double *, 3> frequency; // value, lower, upper
    std::array<double *, 3> genome;
    std::array<double *, 3> dose;
};

// How the Calculate ended.
Outcome calculateFish(QWidget *window, const FishPageView &p);
void plotFish(QWidget *window, const FishPageView &p);

} // namespace karvela
