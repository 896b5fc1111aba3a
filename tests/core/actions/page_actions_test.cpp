// SPDX-License-Identifier: GPL-3.0-or-later
// The decisions of "Calculate" and "Plotting..." on the three pages, in both
// notations: one table of cases, each run on every page it applies to. A case
// lists what the user sees in order (warnings, field resets, label texts) and
// what the page keeps afterwards, starting from the state an earlier
// calculation left, so that what a decision keeps can be told from what it
// writes.
#include "core/actions/dicentric_action.h"
#include "core/actions/fish_action.h"
#include "core/dose/dose_curve.h"
#include "core/painting/age_background.h"
#include "core/painting/chromosome_fractions.h"
#include "core/painting/colour_groups.h"
#include "core/text/decimal_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace karvela {

// Defined outside the unnamed namespace below so that googletest can find it by argument-dependent
// lookup on ActionStep. A failed comparison of step lists then prints readable steps instead of
// raw bytes.
void PrintTo(const ActionStep &step, std::ostream *out) {
    // Indexed by the numeric value of step.field, so the names must follow the order of the
    // PageField enumerators. An enumerator added without a name here would read past the end of
    // the array.
    static const char *const Fields[] = {"n", "N", "beta", "alpha", "A", "t", "t0"};
    // Indexed by the value of step.label. The order is three rows of three, each as value, lower,
    // upper, the same layout that shownValue relies on.
    static const char *const Labels[] = {"f",       "f lower", "f upper", "F_Genome", "F lower",
                                         "F upper", "D",       "D lower", "D upper"};
    switch (step.kind) {
    case ActionStep::Kind::Warn:
        *out << "warn \"" << step.text << '"';
        break;
    case ActionStep::Kind::SetField:
        *out << "field " << Fields[static_cast<int>(step.field)] << " := \"" << step.text << '"';
        break;
    case ActionStep::Kind::SetLabel:
        *out << "label " << Labels[static_cast<int>(step.label)] << " := \"" << step.text << '"';
        break;
    }
}

namespace {

// Test-side name for a page. The two FISH pages share one decision function and differ by the
// FishPage value that calculate passes on, while the dicentric page has functions of its own.
enum class Page { Dicentric, Fish, Multi };

const char *pageName(Page page) {
    switch (page) {
    case Page::Dicentric:
        return "Dicentric";
    case Page::Fish:
        return "Fish";
    case Page::Multi:
        return "Multi";
    }
    // Reached only for a value outside the enumerators. The switch has no default, so compilers
    // can still warn when a new page is not handled.
    return "?";
}

// ---- the texts users see, written out here rather than taken from the
// catalogue, so that a changed byte there shows up ----
const std::string Missing = "Sorry, It is not entered one or more parametres.";
// The blank at the end counts, since texts are compared byte for byte. The dicentric and
// multicolour pages are expected to show this form and the single-colour page the next one;
// expectedSteps makes the choice.
const std::string CellZeroWithBlank = "Sorry, \"Cell\" it can not be equal to zero. ";
const std::string CellZeroFish = "Sorry, \"Cell\" it can not be equal to zero.";
const std::string BetaZero = "Sorry, \"Beta\" it can not be equal to zero. ";
const std::string T0Zero = "Sorry, \"t0\" it can not be equal to zero.";
const std::string NoChromosome = "Sorry, Any chromosome is noted.";
const std::string AllChromosomes = "Sorry, All chromosomes cannot be noted.";
// The quantity is spelled as the message shows it, such as "Beta", "t0" or "A", and not as the
// enumerator is named.
std::string unreadable(const char *quantity) {
    return std::string("Sorry, the value of \"") + quantity + "\" cannot be read as a number.";
}

// Placeholders in the table, replaced per page.
const ActionStep CellsMessage = warn("<the page's Cell message>");
// This placeholder and the next stand for several steps each. Their label is arbitrary because
// expectedSteps replaces the whole step before anything is compared; the text in angle brackets
// keeps them apart from real steps and from each other.
const ActionStep DefaultResults = setLabel(PageLabel::Frequency, "<the page's default results>");
const ActionStep RefusalLabels = setLabel(PageLabel::Frequency, "<the page's refusal labels>");

// Joins the parts in the order given. A single step needs braces of its own to count as a part:
// steps({AcuteResets, {DefaultResults}}) yields the two field resets followed by one placeholder.
std::vector<ActionStep> steps(std::initializer_list<std::vector<ActionStep>> parts) {
    std::vector<ActionStep> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Expected when the time text is empty or exactly "0". The text "0.0" does not lead here: it is
// read as a number and refused, with only t0 reset. The order matters, as step lists are compared
// element by element.
const std::vector<ActionStep> AcuteResets = {setField(PageField::Time, "0"),
                                             setField(PageField::Time0, "2")};
// The stop for a count of zero writes six decimals, unlike the plain "0" that refusalLabels
// expects. In the comma runs expectedSteps turns these texts into "0,000000".
const std::vector<ActionStep> DosesCleared = {setLabel(PageLabel::Dose, "0.000000"),
                                              setLabel(PageLabel::DoseLower, "0.000000"),
                                              setLabel(PageLabel::DoseUpper, "0.000000")};
// Holds a placeholder, so the list has to pass through expectedSteps before it is compared. It
// copies CellsMessage during start-up and must stay below it, because objects in one source file
// are initialised in order of definition.
const std::vector<ActionStep> NoCells = {CellsMessage, setField(PageField::Cells, "100")};

// The labels of a computed result, point notation: the yield and dose of the
// dicentric page, or f_FISH, F_Genome and the dose of a FISH page.
std::vector<ActionStep> results(std::vector<std::string> texts) {
    // The texts given to results are matched to labels by position, so this order is also the
    // order in which the page must issue its label steps.
    const std::vector<PageLabel> dicentric = {PageLabel::Frequency,      PageLabel::FrequencyLower,
                                              PageLabel::FrequencyUpper, PageLabel::Dose,
                                              PageLabel::DoseLower,      PageLabel::DoseUpper};
    const std::vector<PageLabel> fish = {
        PageLabel::Frequency, PageLabel::FrequencyLower, PageLabel::FrequencyUpper,
        PageLabel::Genome,    PageLabel::GenomeLower,    PageLabel::GenomeUpper,
        PageLabel::Dose,      PageLabel::DoseLower,      PageLabel::DoseUpper};
    // The number of texts picks the page kind: six for the dicentric page, anything else is taken
    // as the nine of a FISH page. With more than nine, at() throws instead of reading past the
    // list.
    const auto &labels = texts.size() == dicentric.size() ? dicentric : fish;
    std::vector<ActionStep> out;
    for (std::size_t i = 0; i < texts.size(); ++i)
        out.push_back(setLabel(labels.at(i), texts[i]));
    return out;
}

// 20 in 100 cells with the default curve (alpha 0.01645, beta 0.04925), acute.
// Dicentric: A 0.000476. FISH: male, chromosomes 1, 2 and 4 (K 2.757235) and
// the background of age 18. Multicolour: the opening colour groups (K
// 1.707886) and the background of age 18.
std::vector<ActionStep> defaultResults(Page page) {
    switch (page) {
    case Page::Dicentric:
        // The yield is 20 / 100 = 0.2, and its limits agree with 0.2 ± 1.96 × sqrt(20) / 100 = 0.2
        // ± 0.087654. The dose solves the curve for that yield: 0.04925 × 1.852683² + 0.01645 ×
        // 1.852683 + 0.000476 = 0.2. Each dose limit solves it for the matching yield limit.
        return results({"0.200000", "0.112346", "0.287654", "1.852683", "1.349361", "2.253514"});
    case Page::Fish:
        // The second group is the first times K, for instance 0.2 × 2.757235 = 0.551447, and the
        // doses follow from this genome frequency rather than from f. That is why the same counts
        // give a higher dose here than on the dicentric page.
        return results({"0.200000", "0.112346", "0.287654", "0.551447", "0.309765", "0.793129",
                        "3.176098", "2.336809", "3.843431"});
    case Page::Multi:
        // Same counts and curve as above, but with the smaller K: 0.2 × 1.707886 = 0.341577, hence
        // a lower dose than on the single-colour page.
        return results({"0.200000", "0.112346", "0.287654", "0.341577", "0.191874", "0.491280",
                        "2.462638", "1.801591", "2.988098"});
    }
    return {};
}

// A refusal on the dicentric page rewrites the three dose labels alone. The FISH pages also zero f
// and F_Genome, and those six come before the doses.
std::vector<ActionStep> refusalLabels(Page page) {
    std::vector<PageLabel> labels = {PageLabel::Dose, PageLabel::DoseLower, PageLabel::DoseUpper};
    if (page != Page::Dicentric)
        labels.insert(labels.begin(),
                      {PageLabel::Frequency, PageLabel::FrequencyLower, PageLabel::FrequencyUpper,
                       PageLabel::Genome, PageLabel::GenomeLower, PageLabel::GenomeUpper});
    std::vector<ActionStep> out;
    for (const PageLabel label : labels)
        out.push_back(setLabel(label, "0"));
    return out;
}

// Changes points only. A text that already holds a comma, such as "0,04925", passes unchanged,
// which lets a case feed a comma to the point notation as well.
std::string inNotation(std::string text, char separator) {
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// The expected steps of a case on one page, in the notation in effect.
std::vector<ActionStep> expectedSteps(const std::vector<ActionStep> &table, Page page,
                                      char separator) {
    std::vector<ActionStep> out;
    for (const ActionStep &step : table) {
        // The three placeholders are expanded first, so that the texts they bring in also go
        // through the change of notation at the end.
        if (step == DefaultResults) {
            const auto r = defaultResults(page);
            out.insert(out.end(), r.begin(), r.end());
        } else if (step == RefusalLabels) {
            const auto r = refusalLabels(page);
            out.insert(out.end(), r.begin(), r.end());
        } else if (step == CellsMessage) {
            // One placeholder becomes one warning here, and only the wording depends on the page.
            out.push_back(warn(page == Page::Fish ? CellZeroFish : CellZeroWithBlank));
        } else {
            out.push_back(step);
        }
    }
    // Restricted to labels on purpose of the comparison: the warnings end in full stops that must
    // survive in the comma runs, and the field resets hold whole numbers without a point.
    for (ActionStep &step : out) {
        if (step.kind == ActionStep::Kind::SetLabel)
            step.text = inNotation(step.text, separator);
    }
    return out;
}

// ---- the pages as the window hands them over ----

PageFields startUpFields(Page page) {
    // In order: count, cells, beta, alpha, background, t and t0. The empty t makes an unchanged
    // set of fields an acute exposure. Numbers are in point notation, and the calculation test
    // converts those that contain a point.
    return {"20", "100", "0.04925", "0.01645", page == Page::Dicentric ? "0.000476" : "0", "", "2"};
}

PaintingInEffect startUpPainting(Page page) {
    const double background = ageBackground(18);
    if (page == Page::Multi) {
        // Chromosomes are numbered from 1 to 24 and the array from 0, hence the k - 1 below.
        std::array<double, 24> fractions{};
        for (int k = 1; k <= 24; ++k)
            fractions[k - 1] = chromosomeFraction(k, true);
        const ColourGroups groups =
            computeColourGroups(initialColours(), fractions, true, KFactorMale);
        // The last member says whether the background was entered by the user. False means that
        // the one for the age is in effect, and the A field is then left unread.
        return {groups.DMulti, groups.KMulti, background, false};
    }
    std::array<bool, 24> marked{};
    // Indices 0, 1 and 3 are chromosomes 1, 2 and 4, the selection behind the single-colour
    // numbers in defaultResults.
    marked[0] = marked[1] = marked[3] = true;
    const SingleColourSelection selection = selectSingleColour(marked, true);
    return {selection.Fp, selection.K, background, false};
}

// The state of either page kind in one shape; the dicentric page has no
// genome frequency and shows its yield where the FISH pages show f_FISH.
struct PageState {
    // calculate fills these members by position, so changing their order means changing Earlier
    // and both return statements there.
    std::int32_t aberrations = 0;
    std::int32_t cells = 0;
    double beta = 0;
    double alpha = 0;
    double background = 0; // the dicentric page's A
    double time = 0;
    double time0 = 0;
    // The protraction factor that scales the quadratic term of the curve; 1 leaves the term as it
    // is.
    double g = 0;
    Triple frequency{};
    Triple genome{};
    Triple dose{};
};

// The triples are written as value, lower, upper. The times 3 and 4 reappear as defaults in
// CalculateCase, because an acute calculation leaves them alone; change both places together.
const PageState Earlier = {
    7, 70, 0.5, 0.25, 0.125, 3, 4, 0.75, {0.3, 0.2, 0.4}, {0.9, 0.6, 1.2}, {5, 4, 6}};

// Common result of the dicentric and FISH decisions, which lets one test body check all three
// pages.
struct Decided {
    std::vector<ActionStep> steps;
    Outcome outcome;
    PageState state;
};

// Runs the decision for the page from the Earlier state and maps its result to the common shape.
// The painting has no influence on the dicentric page, which takes its background from the fields.
Decided calculate(Page page, const PageFields &fields, const PaintingInEffect &painting,
                  char separator) {
    if (page == Page::Dicentric) {
        // Initialised by position, so this list has to follow the member order of DicentricState.
        // Several neighbours share a type, and a swap of two would compile without complaint.
        const DicentricState before{
            Earlier.aberrations, Earlier.cells, Earlier.beta, Earlier.alpha,     Earlier.background,
            Earlier.time,        Earlier.time0, Earlier.g,    Earlier.frequency, Earlier.dose};
        const DicentricCalculation d = decideDicentricCalculate(fields, before, separator);
        const DicentricState &s = d.state;
        // This page has no genome frequency, so the earlier one is passed through. The genome
        // checks in the test then hold by construction and say nothing about the dicentric
        // decision.
        return {d.steps,
                d.outcome,
                {s.aberrations, s.cells, s.beta, s.alpha, s.background, s.time, s.time0, s.g,
                 s.yield, Earlier.genome, s.dose}};
    }
    // There is no background in this state. The value returned below is again the earlier one, so
    // for FISH pages the background check in the test is met by construction.
    const FishState before{Earlier.aberrations, Earlier.cells, Earlier.beta, Earlier.alpha,
                           Earlier.time,        Earlier.time0, Earlier.g,    Earlier.frequency,
                           Earlier.genome,      Earlier.dose};
    const FishCalculation d =
        decideFishCalculate(page == Page::Fish ? FishPage::SingleColour : FishPage::Multicolour,
                            fields, painting, before, separator);
    const FishState &s = d.state;
    return {d.steps,
            d.outcome,
            {s.aberrations, s.cells, s.beta, s.alpha, Earlier.background, s.time, s.time0, s.g,
             s.frequency, s.genome, s.dose}};
}

// Compares exactly, without a tolerance: callers use it for values that must be left untouched or
// set to precisely zero. The text names the triple in a failure message.
void expectSame(const Triple &actual, const Triple &expected, const char *what) {
    EXPECT_EQ(actual.value, expected.value) << what;
    EXPECT_EQ(actual.lower, expected.lower) << what;
    EXPECT_EQ(actual.upper, expected.upper) << what;
}

// Finds the number behind a label from its position. GenomeUpper is 5: 5 / 3 = 1 picks the genome
// triple and 5 % 3 = 2 its upper limit. This breaks if the PageLabel enumerators leave the order
// value, lower, upper for f, F_Genome and D.
double shownValue(const PageState &s, PageLabel label) {
    const Triple *triples[] = {&s.frequency, &s.genome, &s.dose};
    const int row = static_cast<int>(label);
    const Triple &t = *triples[row / 3];
    return row % 3 == 0 ? t.value : row % 3 == 1 ? t.lower : t.upper;
}

// What a case leaves in the page state.
enum class Effect {
    Kept,        // stopped at a check: nothing kept changes
    DosesZeroed, // stopped with no aberrations: only the doses become 0
    Refused,     // the numbers read are kept, the results zeroed
    Computed,    // the numbers read and every result are kept
};

// One row of the table. The defaults describe an acute calculation with the start-up texts, so a
// case names just the members in which it differs.
struct CalculateCase {
    // Becomes part of the test name, so it must be unique in the table and consist of letters,
    // digits and underscores.
    const char *name;
    std::vector<Page> pages;
    // Changes to the texts after start-up, point notation.
    std::vector<std::pair<PageField, std::string>> fields;
    // Written in point notation and free to contain placeholders; expectedSteps resolves both for
    // the page and notation at hand.
    std::vector<ActionStep> steps;
    Effect effect;
    // Refused and Computed: what the page keeps of the numbers read. Acute
    // exposure keeps the earlier t and t0 (3 and 4).
    double beta = 0.04925;
    double background = 0.000476; // dicentric only
    double time = 3;
    double time0 = 4;
    double g = 0.75; // Computed: 1 for acute exposure
    // The painting in effect, in place of the one after start-up.
    std::optional<double> paintedFraction = std::nullopt;
    // A present value also switches the painting to an entered background, so 0.0 is not the same
    // as no value. With 0.0 nothing is subtracted, and the FISH dose rises from 3.176098 to
    // 3.183336: 0.04925 × 3.183336² + 0.01645 × 3.183336 = 0.551447.
    std::optional<double> enteredBackground = std::nullopt;
};

// Returns a reference so that the tests can overwrite a text selected by its PageField.
std::string &fieldText(PageFields &f, PageField field) {
    switch (field) {
    case PageField::Counted:
        return f.counted;
    case PageField::Cells:
        return f.cells;
    case PageField::Beta:
        return f.beta;
    case PageField::Alpha:
        return f.alpha;
    case PageField::Background:
        return f.background;
    case PageField::Time:
        return f.time;
    case PageField::Time0:
        return f.time0;
    }
    // Only a value outside the enumerators gets here; a reference has to be bound to something, so
    // the first text serves.
    return f.counted;
}

constexpr Page AllPages[] = {Page::Dicentric, Page::Fish, Page::Multi};
// These lists are copied into the case tables at start-up and therefore have to be defined above
// them.
const std::vector<Page> All(std::begin(AllPages), std::end(AllPages));
const std::vector<Page> FishPages = {Page::Fish, Page::Multi};

// For t = 1 and t0 = 2 the factor is about 0.852. It weakens the quadratic term, so the same yield
// needs a higher dose: 0.04925 × 0.852 × 1.993109² + 0.01645 × 1.993109 + 0.000476 is about 0.2,
// against a dose of 1.852683 for acute exposure.
const double GOneHourOfTwo = ProtractionFactor(1, 2);

// clang-format off
const CalculateCase CalculateCases[] = {
    {.name = "StartUpTextsAcute", .pages = All, .fields = {},
     .steps = steps({AcuteResets, {DefaultResults}}), .effect = Effect::Computed, .g = 1},
    {.name = "TimeTextZeroIsAcute", .pages = All,
     .fields = {{PageField::Time, "0"}, {PageField::Time0, "5"}},
     .steps = steps({AcuteResets, {DefaultResults}}), .effect = Effect::Computed, .g = 1},
    {.name = "CommaReadsAsPointInBothNotations", .pages = All,
     .fields = {{PageField::Beta, "0,04925"}},
     .steps = steps({AcuteResets, {DefaultResults}}), .effect = Effect::Computed, .g = 1},
    {.name = "AgeBackgroundLeavesTheAFieldUnread", .pages = FishPages,
     .fields = {{PageField::Background, "."}},
     .steps = steps({AcuteResets, {DefaultResults}}), .effect = Effect::Computed, .g = 1},

    // t = 1 h, t0 = 2 h: the yields stay, the doses rise; the time fields keep their texts.
    {.name = "ProtractedDicentric", .pages = {Page::Dicentric},
     .fields = {{PageField::Time, "1"}},
     .steps = results({"0.200000", "0.112346", "0.287654", "1.993109", "1.448329", "2.427084"}),
     .effect = Effect::Computed, .time = 1, .time0 = 2, .g = GOneHourOfTwo},
    {.name = "ProtractedFish", .pages = {Page::Fish}, .fields = {{PageField::Time, "1"}},
     .steps = results({"0.200000", "0.112346", "0.287654", "0.551447", "0.309765", "0.793129",
                       "3.426149", "2.517274", "4.148888"}),
     .effect = Effect::Computed, .time = 1, .time0 = 2, .g = GOneHourOfTwo},

    // The background: the dicentric page reads its field, the FISH pages take
    // the one in effect, each page its own.
    {.name = "DicentricBackgroundField", .pages = {Page::Dicentric},
     .fields = {{PageField::Background, "0.05"}},
     .steps = steps({AcuteResets, results({"0.200000", "0.112346", "0.287654", "1.586157",
                                           "0.970449", "2.036027"})}),
     .effect = Effect::Computed, .background = 0.05, .g = 1},
    {.name = "FishEnteredBackgroundZero", .pages = {Page::Fish}, .fields = {},
     .steps = steps({AcuteResets, results({"0.200000", "0.112346", "0.287654", "0.551447",
                                           "0.309765", "0.793129", "3.183336", "2.346465",
                                           "3.849466"})}),
     .effect = Effect::Computed, .g = 1, .enteredBackground = 0.0},
    {.name = "MultiEnteredBackground", .pages = {Page::Multi},
     .fields = {{PageField::Background, "0.03"}},
     .steps = steps({AcuteResets, results({"0.200000", "0.112346", "0.287654", "0.341577",
                                           "0.191874", "0.491280", "2.353775", "1.653621",
                                           "2.897956"})}),
     .effect = Effect::Computed, .g = 1, .enteredBackground = 0.03},

    // Stops at the checks, in the order the messages come.
    {.name = "CountEmpty", .pages = All, .fields = {{PageField::Counted, ""}},
     .steps = {warn(Missing)}, .effect = Effect::Kept},
    {.name = "CellsEmptyWithBetaEmpty", .pages = All,
     .fields = {{PageField::Cells, ""}, {PageField::Beta, ""}}, .steps = {warn(Missing)},
     .effect = Effect::Kept},
    {.name = "NoAberrations", .pages = All, .fields = {{PageField::Counted, "0"}},
     .steps = DosesCleared, .effect = Effect::DosesZeroed},
    {.name = "NoCells", .pages = All, .fields = {{PageField::Cells, "0"}}, .steps = NoCells,
     .effect = Effect::Kept},
    {.name = "BetaEmptyNoAberrationsNoCells", .pages = All,
     .fields = {{PageField::Beta, ""}, {PageField::Counted, "0"}, {PageField::Cells, "0"}},
     .steps = steps({{warn(Missing)}, DosesCleared, NoCells}), .effect = Effect::DosesZeroed},
    {.name = "NoChromosomeAndAlphaEmpty", .pages = FishPages,
     .fields = {{PageField::Alpha, ""}}, .steps = {warn(Missing), warn(NoChromosome)},
     .effect = Effect::Kept, .paintedFraction = 0.0},
    {.name = "AllChromosomesNoAberrationsNoCells", .pages = FishPages,
     .fields = {{PageField::Counted, "0"}, {PageField::Cells, "0"}},
     .steps = steps({{warn(AllChromosomes)}, DosesCleared, NoCells}),
     .effect = Effect::DosesZeroed, .paintedFraction = 0.999995},
    {.name = "PaintedFractionAtTheLimitIsAccepted", .pages = {Page::Fish},
     .fields = {{PageField::Counted, "0"}}, .steps = DosesCleared,
     .effect = Effect::DosesZeroed, .paintedFraction = 0.99999},

    // A text that is no number stops before anything changes, even the resets
    // of an acute exposure.
    {.name = "AlphaUnreadable", .pages = All, .fields = {{PageField::Alpha, "."}},
     .steps = {warn(unreadable("Alpha"))}, .effect = Effect::Kept},
    {.name = "BetaUnreadableBeforeAlpha", .pages = All,
     .fields = {{PageField::Beta, "."}, {PageField::Alpha, "."}},
     .steps = {warn(unreadable("Beta"))}, .effect = Effect::Kept},
    {.name = "TimeConstantUnreadable", .pages = All,
     .fields = {{PageField::Time, "1"}, {PageField::Time0, "."}},
     .steps = {warn(unreadable("t0"))}, .effect = Effect::Kept},
    {.name = "DicentricBackgroundEmpty", .pages = {Page::Dicentric},
     .fields = {{PageField::Background, ""}}, .steps = {warn(unreadable("A"))},
     .effect = Effect::Kept},
    // The painting refresh has warned already; the action adds nothing, not
    // even the checks of the counts.
    {.name = "EnteredBackgroundUnreadable", .pages = FishPages,
     .fields = {{PageField::Background, "."}, {PageField::Cells, "0"}}, .steps = {},
     .effect = Effect::Kept, .enteredBackground = 0.0},

    // Refusals keep the numbers read and zero the results.
    {.name = "BetaZeroAcute", .pages = All,
     .fields = {{PageField::Beta, "0"}, {PageField::Time0, "7"}},
     .steps = steps({AcuteResets, {warn(BetaZero), RefusalLabels}}), .effect = Effect::Refused,
     .beta = 0},
    {.name = "BetaZeroProtracted", .pages = All,
     .fields = {{PageField::Beta, "0"}, {PageField::Time, "1"}, {PageField::Time0, "3"}},
     .steps = {warn(BetaZero), setField(PageField::Time0, "2"), RefusalLabels},
     .effect = Effect::Refused, .beta = 0, .time = 1, .time0 = 3},
    {.name = "TimeZeroAsANumberRefusesSilently", .pages = All,
     .fields = {{PageField::Time, "0.0"}, {PageField::Time0, "5"}},
     .steps = {setField(PageField::Time0, "2"), RefusalLabels}, .effect = Effect::Refused,
     .time = 0, .time0 = 5},
    {.name = "TimeConstantZero", .pages = All,
     .fields = {{PageField::Time, "1"}, {PageField::Time0, "0"}},
     .steps = {warn(T0Zero), setField(PageField::Time0, "2"), RefusalLabels},
     .effect = Effect::Refused, .time = 1, .time0 = 0},
    {.name = "BetaAndTimeConstantZero", .pages = All,
     .fields = {{PageField::Beta, "0"}, {PageField::Time, "1"}, {PageField::Time0, "0"}},
     .steps = {warn(BetaZero), warn(T0Zero), setField(PageField::Time0, "2"), RefusalLabels},
     .effect = Effect::Refused, .beta = 0, .time = 1, .time0 = 0},
};
// clang-format on

void PrintTo(const CalculateCase &c, std::ostream *out) {
    *out << c.name;
}

using CalculateParam = std::tuple<CalculateCase, char>;

class PageCalculate : public ::testing::TestWithParam<CalculateParam> {};

// One table row in one notation is one test, and the pages are looped over inside it. The checks
// are EXPECT and not ASSERT, so a failure on one page still lets the others run; the trace tells
// which page failed.
TEST_P(PageCalculate, StepsAndStateOnEveryPage) {
    const auto &[c, separator] = GetParam();
    for (const Page page : c.pages) {
        SCOPED_TRACE(pageName(page));
        PageFields fields = startUpFields(page);
        // Only these three start-up texts can contain a decimal point. The loop runs over
        // pointers, so the assignment changes the fields themselves.
        for (auto &text : {&fields.beta, &fields.alpha, &fields.background})
            *text = inNotation(*text, separator);
        // Applied after the start-up texts so that the case wins. A lone "." becomes "," in the
        // comma runs and stays unreadable there.
        for (const auto &[field, text] : c.fields)
            fieldText(fields, field) = inNotation(text, separator);
        PaintingInEffect painting = startUpPainting(page);
        // Replaces the fraction alone and leaves K as it was. The cases place the upper limit:
        // 0.99999 is accepted, while 0.999995 brings the warning that all chromosomes are marked.
        if (c.paintedFraction)
            painting.paintedFraction = *c.paintedFraction;
        // The flag and the value go together: without the flag the background would still count as
        // the one for the age.
        if (c.enteredBackground) {
            painting.enteredBackground = true;
            painting.background = *c.enteredBackground;
        }

        const Decided run = calculate(page, fields, painting, separator);

        const std::vector<ActionStep> expected = expectedSteps(c.steps, page, separator);
        // Compares whole lists, so a missing, additional or reordered step fails as well as a
        // wrong text.
        EXPECT_EQ(run.steps, expected);
        const PageState &s = run.state;
        const bool readNumbers = c.effect == Effect::Refused || c.effect == Effect::Computed;
        // Kept and DosesZeroed both come back as Stopped; what tells them apart is the dose triple
        // checked further down.
        EXPECT_EQ(run.outcome, c.effect == Effect::Refused    ? Outcome::Refused
                               : c.effect == Effect::Computed ? Outcome::Computed
                                                              : Outcome::Stopped);
        // Plain literals suffice for the count, the cells and alpha, because no Refused or
        // Computed case changes those texts. A new case that does would need expected values of
        // its own in CalculateCase.
        EXPECT_EQ(s.aberrations, readNumbers ? 20 : Earlier.aberrations);
        EXPECT_EQ(s.cells, readNumbers ? 100 : Earlier.cells);
        EXPECT_EQ(s.beta, readNumbers ? c.beta : Earlier.beta);
        EXPECT_EQ(s.alpha, readNumbers ? 0.01645 : Earlier.alpha);
        // Acute cases leave c.time and c.time0 at their defaults, which equal the earlier 3 and 4.
        // The "0" and "2" written to the fields must therefore not reach the stored times.
        EXPECT_EQ(s.time, readNumbers ? c.time : Earlier.time);
        EXPECT_EQ(s.time0, readNumbers ? c.time0 : Earlier.time0);
        EXPECT_EQ(s.background,
                  readNumbers && page == Page::Dicentric ? c.background : Earlier.background);
        switch (c.effect) {
        case Effect::Kept:
        case Effect::DosesZeroed:
            EXPECT_EQ(s.g, Earlier.g);
            expectSame(s.frequency, Earlier.frequency, "frequency");
            expectSame(s.genome, Earlier.genome, "genome");
            expectSame(s.dose, c.effect == Effect::Kept ? Earlier.dose : Triple{0, 0, 0}, "dose");
            break;
        case Effect::Refused:
            // A refusal stores the numbers read but not a factor, so the earlier one has to
            // remain.
            EXPECT_EQ(s.g, Earlier.g);
            expectSame(s.dose, {0, 0, 0}, "dose");
            if (page == Page::Dicentric) {
                // F only; its limits stay beside their labels.
                expectSame(s.frequency, {0, Earlier.frequency.lower, Earlier.frequency.upper},
                           "yield");
            } else {
                expectSame(s.frequency, {0, 0, 0}, "frequency");
                expectSame(s.genome, {0, 0, 0}, "genome");
            }
            break;
        case Effect::Computed:
            // Allows a few units in the last place, whereas the numbers read from the fields are
            // compared exactly above.
            EXPECT_DOUBLE_EQ(s.g, c.g);
            // The page keeps exactly what its labels show.
            for (const ActionStep &step : expected) {
                // Field resets carry no result and are skipped. For the labels, formatting the
                // stored number has to give the very text on display, which ties the state to the
                // steps.
                if (step.kind == ActionStep::Kind::SetLabel) {
                    EXPECT_EQ(ResultText(shownValue(s, step.label), separator), step.text)
                        << ::testing::PrintToString(step);
                }
            }
            if (page == Page::Dicentric)
                expectSame(s.genome, Earlier.genome, "genome");
            break;
        }
    }
}

// Spells the separator out because googletest names may not contain punctuation, as in
// "CountEmpty_Comma".
std::string caseName(const char *name, char separator) {
    return std::string(name) + (separator == '.' ? "_Point" : "_Comma");
}

// Combine pairs each table row with both separators, so one row yields two tests.
INSTANTIATE_TEST_SUITE_P(Table, PageCalculate,
                         ::testing::Combine(::testing::ValuesIn(CalculateCases),
                                            ::testing::Values('.', ',')),
                         [](const auto &info) {
                             return caseName(std::get<0>(info.param).name, std::get<1>(info.param));
                         });

// ---- Plotting: the checks on the counts and the painting, then the stored
// doses; no result is computed and no dose label touched ----

struct PlottingCase {
    // The rows of this table are written by position, so the order of the members is fixed. The
    // painted fraction comes last with a default, and rows that do not need it can leave it out.
    const char *name;
    std::vector<Page> pages;
    std::vector<std::pair<PageField, std::string>> fields;
    // The doses left by an earlier calculation. They are handed to the decision directly, because
    // plotting does not compute any.
    Triple storedDoses;
    std::vector<ActionStep> steps;
    // Expected separately from the steps, since an empty step list goes with both answers: zero
    // doses draw nothing without a warning, while an upper limit of 0.01 alone is enough to draw.
    bool draw;
    std::optional<double> paintedFraction = std::nullopt;
};

// The doses of the default dicentric calculation. The cases only need them to be other than zero,
// so they serve the FISH pages too.
const Triple SomeDoses = {1.852683, 1.349361, 2.253514};

// clang-format off
const PlottingCase PlottingCases[] = {
    {"AfterStartUpDrawsNothing", All, {}, {0, 0, 0}, {}, false},
    {"StoredResultsAreDrawn", All, {}, SomeDoses, {}, true},
    {"OneDoseIsEnough", All, {}, {0, 0, 0.01}, {}, true},
    {"TheCurveFieldsAreNotRead", All,
     {{PageField::Beta, "."}, {PageField::Background, ""}, {PageField::Time, "1"},
      {PageField::Time0, "."}},
     SomeDoses, {}, true},
    {"CountEmpty", All, {{PageField::Counted, ""}}, SomeDoses, {warn(Missing)}, false},
    {"NoAberrationsNoCellsLeavesTheDoses", All,
     {{PageField::Counted, "0"}, {PageField::Cells, "0"}}, SomeDoses, NoCells, false},
    {"AlphaEmpty", All, {{PageField::Alpha, ""}}, SomeDoses, {warn(Missing)}, false},
    {"NoChromosome", FishPages, {}, SomeDoses, {warn(NoChromosome)}, false, 0.0},
    {"AllChromosomesNoCells", FishPages, {{PageField::Cells, "0"}}, SomeDoses,
     steps({{warn(AllChromosomes)}, NoCells}), false, 0.999995},
};
// clang-format on

void PrintTo(const PlottingCase &c, std::ostream *out) {
    *out << c.name;
}

using PlottingParam = std::tuple<PlottingCase, char>;

class PagePlotting : public ::testing::TestWithParam<PlottingParam> {};

// Checks that plotting stops on bad counts or painting, but goes ahead with unreadable curve texts
// as long as a dose is stored.
TEST_P(PagePlotting, ChecksBeforeDrawing) {
    const auto &[c, separator] = GetParam();
    for (const Page page : c.pages) {
        SCOPED_TRACE(pageName(page));
        // Unlike in the calculation test, the start-up texts stay in point notation in both runs;
        // the plotting decisions are not given a separator.
        PageFields fields = startUpFields(page);
        for (const auto &[field, text] : c.fields)
            fieldText(fields, field) = inNotation(text, separator);
        // An override of 0.0 counts as present and is used. The fraction goes to the FISH decision
        // alone.
        const double fraction = c.paintedFraction.value_or(startUpPainting(page).paintedFraction);
        const PlottingDecision d =
            page == Page::Dicentric ? decideDicentricPlotting(fields, c.storedDoses)
                                    : decideFishPlotting(page == Page::Fish ? FishPage::SingleColour
                                                                            : FishPage::Multicolour,
                                                         fields, fraction, c.storedDoses);
        // Rows with an empty list also prove that plotting writes no label and resets no field.
        // The placeholder in NoCells is resolved per page here.
        EXPECT_EQ(d.steps, expectedSteps(c.steps, page, separator));
        EXPECT_EQ(d.draw, c.draw);
    }
}

// The prefix Table is used for both suites without a clash, because the full test name also
// contains the fixture name.
INSTANTIATE_TEST_SUITE_P(Table, PagePlotting,
                         ::testing::Combine(::testing::ValuesIn(PlottingCases),
                                            ::testing::Values('.', ',')),
                         [](const auto &info) {
                             return caseName(std::get<0>(info.param).name, std::get<1>(info.param));
                         });

} // namespace
} // namespace karvela
