// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One case assessed the way the user chose: the whole-body dose by each chosen
// method and, when asked, Dolphin's partial-body estimate, the heterogeneous
// exposure by the mixed Poisson model and the doses of a mixed gamma and
// neutron field. The Case Assessment
// window, the reports and the command line all call this, so that they give
// the same numbers for the same case.

#include "core/assessment/bayes_dose.h"
#include "core/assessment/bayes_prior.h"
#include "core/assessment/case_summary.h"
#include "core/assessment/exposure_curve.h"
#include "core/assessment/mixed_field.h"
#include "core/assessment/mixed_poisson.h"
#include "core/assessment/partial_body.h"
#include "core/assessment/screening.h"
#include "core/assessment/translocation_scale.h"
#include "core/assessment/whole_body.h"
#include "core/calibration/dose_point.h"
#include "core/common/expected.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvela {

// Why translocations have no Bayesian estimate: its likelihood is that of an
// integer count, and a genome-equivalent count less its background is none.
inline constexpr std::string_view BayesTranslocationNote =
    "the Bayesian estimate is for dicentrics and micronuclei: its likelihood is that of the "
    "aberrations as counted, and a genome-equivalent translocation count less its background is "
    "not such a count; take another method";

struct AssessmentPlan {
    ExposureCurve curve;
    // The methods asked for, one row each.
    std::vector<Method> methods{Method::Merkle83};
    // The one method whose dose stands for the case: the Dose column, the
    // charts and the reports show it, and name it. Always estimated, even when
    // it is not among methods.
    Method primary = Method::Merkle83;
    bool partial = false;
    // The mixed Poisson model's two doses; d0 serves it as it serves Dolphin's.
    bool heterogeneous = false;
    double d0 = DefaultD0;
    // A mixed gamma and neutron field, curve being the gamma curve; none for a
    // field of one kind. Only for dicentrics and an acute exposure: the plan's
    // readers refuse it otherwise.
    struct NeutronField {
        ExposureCurve neutron;
        MixedField field;
    };
    std::optional<NeutronField> mixedField;
    // The Bayesian estimate's prior and the edges of the dose bands whose
    // probabilities it gives; read only when Method::Bayes is asked for.
    BayesPrior prior = defaultBayesPrior();
    std::vector<double> doseBands = defaultDoseBands();
    // 1/fg; 1 for dicentrics. From paintingK or genomeFactorOf, which keep it
    // within largestGenomeFactor().
    double k = 1;
    // The translocation background: a count typed, or Sigurdson's from the
    // person's factors; neither for dicentrics.
    std::optional<double> backgroundCount;
    std::optional<BackgroundFactors> sigurdson;

    // The cases' assay, and what is known of the curve beyond its
    // coefficients: the assay it was fitted for and its highest calibration
    // dose. Both none for typed coefficients.
    Assay assay = Assay::Dicentric;
    std::optional<Assay> curveAssay;
    std::optional<double> highestCalibrationDose;

    // The genome scale of a case of so many cells.
    GenomeScale scaleFor(std::int64_t cells) const;
};

// Merkle's 83% method when the curve has a covariance; the exact Poisson
// limits without one, as Merkle's need it.
Method defaultPrimaryMethod(const ExposureCurve &curve);

struct CaseAssessment {
    CaseSummary summary;
    // In the order of plan.methods, then plan.primary when it is not among
    // them.
    std::vector<DoseEstimate> estimates;
    // None unless plan.partial; else the estimate or why there is none.
    std::optional<Expected<PartialBodyEstimate, std::string>> partial;
    // None unless plan.heterogeneous; else the estimate or why the fit does
    // not exist (which the notes say too).
    std::optional<Expected<MixedPoissonEstimate, std::string>> heterogeneous;
    // None unless plan.mixedField.
    std::optional<MixedFieldEstimate> mixedField;
    // None unless Method::Bayes is among plan.methods or is plan.primary; else
    // the posterior's summary or why there is none. Its estimates row holds the
    // dose [HPD lower, mode, HPD upper] and the case's yield alone.
    std::optional<Expected<BayesDoseEstimate, std::string>> bayes;
    // Plain caveats about the case as a whole, in words a report can print.
    std::vector<std::string> notes;

    // The estimate by the method, when it was made.
    const DoseEstimate *estimateBy(Method method) const;
};

// Requires checkPoint(counts) to have passed. The notes say, in this order:
// that the curve is another assay's; that a dose lies beyond the highest
// calibration dose, or that the calibrated range is not known; that the cells
// are over- or under-dispersed (u beyond 1.96), which the whole-body limits do
// not allow for; that a partial-body estimate was made where nothing shows
// a partial-body exposure; why the heterogeneous estimate does not exist, or
// why a limit of it is absent; and why a limit of the mixed field's doses is
// absent.
CaseAssessment assessCase(const AssessmentPlan &plan, const DosePoint &counts);

// The decision threshold and detection limit for a case of so many cells
// under the plan, or why there are none. Dicentrics are tested against the
// curve's C; translocations, painted, against the background count expected in
// the cells (typed or Sigurdson's), their doses read at the genome-equivalent
// yields of the counts less that background.
Expected<ScreeningLimits, std::string> caseScreening(const AssessmentPlan &plan,
                                                     std::int64_t cells);

} // namespace karvela
