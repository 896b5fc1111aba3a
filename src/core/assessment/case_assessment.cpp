// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/case_assessment.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace karvela {

// Assesses a case under a plan and puts the caveats into words. The genome scale comes first: a
// background from the person's factors replaces a typed count, and with neither it stays 0.
// assessCase passes that one scale to the summary, the whole-body estimates and the partial-body
// estimate, then writes the notes, which read the finished result. caseScreening needs no counted
// case, only the number of cells, and takes its background from the same scale.
GenomeScale AssessmentPlan::scaleFor(std::int64_t cells) const {
    GenomeScale scale{k, 0};
    if (backgroundCount)
        scale.backgroundCount = *backgroundCount;
    if (sigurdson)
        scale.backgroundCount = sigurdsonBackgroundCount(cells, k, *sigurdson);
    return scale;
}

Method defaultPrimaryMethod(const ExposureCurve &curve) {
    return curve.fittedCount > 0 ? Method::Merkle83 : Method::ExactPoisson;
}

// Returns the first match, or null when the method was not estimated. The pointer leads into
// estimates, so adding to that vector can leave it dangling.
const DoseEstimate *CaseAssessment::estimateBy(Method method) const {
    const auto found = std::find_if(estimates.begin(), estimates.end(),
                                    [method](const DoseEstimate &e) { return e.method == method; });
    return found == estimates.end() ? nullptr : &*found;
}

namespace {

// Numbers in notes as the fit's warnings write them: six significant digits.
std::string noteNumber(double value) {
    return gFormatText(value, 6);
}

// A dose beyond the highest calibration dose, in the digits that show it is:
// six when they do, all that read back to the dose when six round it down to
// the highest dose.
std::string doseBeyond(double dose, double highest) {
    const std::string text = noteNumber(dose);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (back > highest)
        return text + " Gy";
    return shortestText(dose) + " Gy";
}

// Gives "a", "a and b" or "a, b and c".
std::string joined(const std::vector<std::string> &parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

// Every dose that stands beyond the calibrated range: the whole-body dose, the
// highest whole-body upper limit, and the partial-body dose and its upper limit.
std::optional<std::string> beyondRangeNote(const CaseAssessment &a, double highest) {
    std::optional<double> dose;
    std::optional<double> upper;
    const auto raise = [](std::optional<double> &to, const std::optional<double> &value) {
        if (value && std::isfinite(*value) && (!to || *value > *to))
            to = value;
    };
    for (const DoseEstimate &e : a.estimates) {
        raise(dose, e.dose.value);
        raise(upper, e.dose.upper);
    }
    std::vector<std::string> parts;
    if (dose && *dose > highest)
        parts.push_back("the whole-body dose " + doseBeyond(*dose, highest));
    if (upper && *upper > highest)
        parts.push_back(std::string(parts.empty() ? "the whole-body" : "its") + " upper limit " +
                        doseBeyond(*upper, highest));
    const auto beyond = [&](const Bounds &d, const char *name) {
        const bool value = d.value && *d.value > highest;
        if (value)
            parts.push_back(std::string("the ") + name + " dose " + doseBeyond(*d.value, highest));
        if (d.upper && *d.upper > highest)
            parts.push_back((value ? std::string("its") : std::string("the ") + name) +
                            " upper limit " + doseBeyond(*d.upper, highest));
    };
    if (a.partial && *a.partial)
        beyond((*a.partial)->dose, "partial-body");
    // The higher of the two doses; the lower one is below it, and so are its limits
    // whenever the higher dose's are.
    if (a.heterogeneous && *a.heterogeneous)
        beyond((*a.heterogeneous)->dose1, "heterogeneous D1");
    if (parts.empty())
        return std::nullopt;
    return joined(parts) + (parts.size() == 1 ? " is" : " are") +
           " beyond the calibrated range, read off an extrapolated curve (the highest "
           "calibration dose is " +
           noteNumber(highest) + " Gy)";
}

// A note's text from its pieces in one allocation: most cases of a batch have
// a note or two, built for every row.
std::string concatenated(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    std::string text;
    text.reserve(size);
    for (const std::string_view piece : pieces)
        text += piece;
    return text;
}

std::vector<std::string> caseNotes(const AssessmentPlan &plan, const CaseAssessment &a) {
    std::vector<std::string> notes;
    notes.reserve(6); // the most a case has
    if (plan.curveAssay && *plan.curveAssay != plan.assay)
        notes.push_back(
            concatenated({"a ", nameOf(*plan.curveAssay), " curve is used for ", nameOf(plan.assay),
                          " counts: the doses are read off another assay's curve"}));
    if (plan.highestCalibrationDose) {
        if (auto beyond = beyondRangeNote(a, *plan.highestCalibrationDose))
            notes.push_back(std::move(*beyond));
    } else {
        notes.push_back("the curve holds no calibration doses (typed coefficients), so its "
                        "calibrated range is not known and no dose could be checked against it");
    }
    const std::optional<double> u = a.summary.u;
    const bool over = u && *u > 1.96;
    if (over)
        notes.push_back(
            concatenated({"the cells are over-dispersed (u = ", noteNumber(*u),
                          " > 1.96); the whole-body limits assume Poisson counts, and a "
                          "partial-body exposure is possible: ",
                          plan.partial ? "see the partial-body estimate"
                                       : "ask for the partial-body estimate"}));
    else if (u && *u < -1.96)
        notes.push_back(
            concatenated({"the cells are under-dispersed (u = ", noteNumber(*u),
                          " < -1.96): fewer cells carry several aberrations than Poisson counts "
                          "would have; the whole-body limits assume Poisson counts"}));
    if (!over && a.partial && *a.partial) {
        if (u)
            notes.push_back(
                concatenated({"nothing shows a partial-body exposure (u = ", noteNumber(*u),
                              " <= 1.96): the whole-body estimate applies"}));
        else
            notes.push_back("nothing shows a partial-body exposure (the dispersion is not known): "
                            "the whole-body estimate applies");
    }
    if (a.heterogeneous) {
        if (!*a.heterogeneous)
            notes.push_back(a.heterogeneous->error()); // it names the estimate
        else if ((*a.heterogeneous)->note)
            notes.push_back(*(*a.heterogeneous)->note);
    }
    if (a.mixedField && a.mixedField->note)
        notes.push_back(*a.mixedField->note);
    return notes;
}

// The Bayesian posterior's row among the methods: its dose the mode between
// the ends of the 95% HPD interval, its yield the case's own, with no limits of
// its own; the posterior's notes are the row's note.
DoseEstimate bayesRow(const AssessmentPlan &plan, const DosePoint &counts, CaseAssessment &a) {
    DoseEstimate e;
    e.method = Method::Bayes;
    e.yield.value = a.summary.yield;
    if (plan.assay == Assay::Translocation) {
        a.bayes = std::string(BayesTranslocationNote);
    } else {
        a.bayes = estimateBayesDose(plan.curve, counts.cells, counts.aberrations, plan.prior,
                                    plan.doseBands);
    }
    if (!*a.bayes) {
        e.note = "no Bayesian estimate: " + a.bayes->error();
        return e;
    }
    const BayesDoseEstimate &b = **a.bayes;
    e.dose = {b.hpdLower, b.mode, b.hpdUpper};
    if (!b.notes.empty()) {
        std::string note;
        for (const std::string &n : b.notes)
            note += (note.empty() ? "" : "; ") + n;
        e.note = std::move(note);
    }
    return e;
}

} // namespace

CaseAssessment assessCase(const AssessmentPlan &plan, const DosePoint &counts) {
    const GenomeScale scale = plan.scaleFor(counts.cells);
    CaseAssessment result;
    result.summary = summarizeCase(counts, scale);
    result.estimates.reserve(plan.methods.size() + 1);
    CaseReading reading = caseReading(plan.curve, result.summary);
    const auto estimate = [&](Method method) {
        if (method == Method::Bayes)
            return bayesRow(plan, counts, result);
        return estimateWholeBody(plan.curve, counts, result.summary, scale, method, reading);
    };
    for (const Method method : plan.methods)
        result.estimates.push_back(estimate(method));
    if (!result.estimateBy(plan.primary))
        result.estimates.push_back(estimate(plan.primary));
    if (plan.partial)
        result.partial = estimateDolphin(plan.curve, counts, scale, plan.d0);
    if (plan.heterogeneous)
        result.heterogeneous = estimateMixedPoisson(plan.curve, counts, scale, plan.d0);
    if (plan.mixedField)
        result.mixedField = estimateMixedField(plan.curve, plan.mixedField->neutron,
                                               plan.mixedField->field, result.summary);
    result.notes = caseNotes(plan, result);
    return result;
}

Expected<ScreeningLimits, std::string> caseScreening(const AssessmentPlan &plan,
                                                     std::int64_t cells) {
    if (plan.assay != Assay::Translocation)
        return screeningLimits(plan.curve, cells, plan.curve.c);
    if (!plan.backgroundCount && !plan.sigurdson)
        return std::string("no screening limits for translocations without a background: they "
                           "are tested against the background count expected in the cells, typed "
                           "or from the person's age");
    if (cells < 1)
        return screeningLimits(plan.curve, cells, 0.0); // says why
    const GenomeScale scale = plan.scaleFor(cells);
    const double rate = static_cast<double>(static_cast<long double>(scale.backgroundCount) /
                                            static_cast<long double>(cells));
    return screeningLimits(plan.curve, cells, rate, scale);
}

} // namespace karvela
