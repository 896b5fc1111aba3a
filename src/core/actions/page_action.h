// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the "Calculate" and "Plotting..." buttons of the three pages decide,
// as plain values. A decision takes the texts of the page's fields and the
// state the page keeps, and returns everything the user sees happen, in the
// order it happens, plus the state the page keeps afterwards. The window
// reads its controls, calls the decision and replays it; it decides nothing.

#include "core/dose/yield_limits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karvela {

// The texts of a page's parameter fields as the user left them.
struct PageFields {
    std::string counted; // n, aberrations
    std::string cells;   // N
    std::string beta;
    std::string alpha;
    // A. The dicentric page always reads it; a FISH page only when the
    // entered background is chosen there.
    std::string background;
    std::string time;  // t, hours
    std::string time0; // t0, hours
};

enum class PageField { Counted, Cells, Beta, Alpha, Background, Time, Time0 };

// The result labels of a page. The dicentric page shows its yield in the
// Frequency rows and has no Genome rows.
enum class PageLabel {
    Frequency,
    FrequencyLower,
    FrequencyUpper,
    Genome,
    GenomeLower,
    GenomeUpper,
    Dose,
    DoseLower,
    DoseUpper,
};

// One thing the user sees happen. A warning is modal: what follows it happens
// once the user has closed it, so the order of the steps is part of the
// behaviour.
struct ActionStep {
    enum class Kind {
        Warn,     // a warning box showing text
        SetField, // field's text becomes text
        SetLabel, // label's caption becomes text
    };
    Kind kind = Kind::Warn;
    std::string text;
    PageField field = PageField::Counted;
    PageLabel label = PageLabel::Frequency;

    friend bool operator==(const ActionStep &, const ActionStep &) = default;
};

ActionStep warn(std::string text);
ActionStep setField(PageField field, std::string text);
ActionStep setLabel(PageLabel label, std::string text);

// How a Calculate ended.
enum class Outcome {
    // At a check, before the numbers were kept: a missing or unreadable value,
    // no aberrations, no cells, no usable painting. Only the doses can have
    // changed (set to 0 when no aberrations were counted).
    Stopped,
    // The numbers were kept but beta, t or t0 was 0: the results are zeroed.
    Refused,
    Computed,
};

struct PlottingDecision {
    std::vector<ActionStep> steps;
    bool draw = false; // draw the page's plot from its stored results
};

// The checks every Calculate and Plotting runs first, on the counts, the
// presence of beta and alpha and, on the FISH pages, the painted fraction.
struct CountCheck {
    // n and N when the action may go on.
    std::optional<std::pair<std::int32_t, std::int32_t>> counts;
    // The warnings and resets of the failed checks, in order.
    std::vector<ActionStep> steps;
    // A Calculate with no aberrations sets the doses to 0 (its dose labels
    // are among the steps).
    bool dosesZeroed = false;
};

// paintedFraction: fp, or the colour-group term of the multicolour page; it
// must lie in (0, 0.99999]. None on the dicentric page. zeroDoseText: the text
// a Calculate writes into the dose labels when no aberrations were counted;
// none for Plotting, which leaves them alone.
CountCheck checkCounts(const PageFields &fields, std::optional<double> paintedFraction,
                       const char *cellsZeroMessage,
                       const std::optional<std::string> &zeroDoseText);

// The numbers of the curve and the exposure.
struct CurveFields {
    double beta = 0;
    double alpha = 0;
    double background = 0; // A, read on the dicentric page only
    bool protracted = false;
    double time = 0; // t and t0, read for protracted exposure only
    double time0 = 0;
};

// Reads beta, alpha, A when asked and, for protracted exposure, t and t0, in
// that order. Protracted exposure is chosen on the texts: a t that is not
// empty and not exactly "0" ("0.0" and "00" count as times) and a t0 that is
// not empty. A text that is no number adds its warning and returns nothing,
// before anything else changes; otherwise an acute exposure puts "0" and "2"
// back into the time fields.
std::optional<CurveFields> readCurveFields(const PageFields &fields, bool readBackground,
                                           char separator, std::vector<ActionStep> &steps);

// beta = 0 refuses a calculation, and so do t = 0 and t0 = 0 for protracted
// exposure; adds the warnings (none for t) and, for a refused protracted
// exposure, the reset of t0 to "2". True when refused.
bool refuses(const CurveFields &curve, std::vector<ActionStep> &steps);

// The three labels of a value with its limits, written through ResultText.
void showTriple(std::vector<ActionStep> &steps, PageLabel value, PageLabel lower, PageLabel upper,
                const Triple &values, char separator);

} // namespace karvela
