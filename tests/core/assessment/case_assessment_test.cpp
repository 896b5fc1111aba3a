// SPDX-License-Identifier: GPL-3.0-or-later
// What a case assessment says about the case as a whole (its notes), and its
// screening limits by assay.

#include "core/assessment/bayes_dose.h"
#include "core/assessment/case_assessment.h"
#include "core/calibration/curve_fit.h"

#include "../calibration/reference_data.h"
#include "stored_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace karvela {
namespace {

const DosePoint ExampleOne = pointFromDistribution(0, {302, 28, 22, 8, 1, 0}); // u = 10.35

// The Barquinero fit, as a curve file holds it: dicentrics up to 5 Gy.
AssessmentPlan barquineroPlan() {
    const auto fit = fitCurve(testing::barquineroPoints(), FitOptions{});
    EXPECT_TRUE(fit.has_value());
    AssessmentPlan plan;
    plan.curve = *exposureCurve(fit->curve, std::nullopt);
    plan.methods = {Method::Merkle83};
    plan.primary = Method::Merkle83;
    plan.curveAssay = Assay::Dicentric;
    plan.highestCalibrationDose = highestCalibrationDose(fit->curve);
    return plan;
}

AssessmentPlan typedPlan() {
    CalibrationCurve curve;
    curve.coefficients = {0.001, 0.02, 0.06};
    AssessmentPlan plan;
    plan.curve = *exposureCurve(curve, std::nullopt);
    plan.methods = {Method::ExactPoisson};
    plan.primary = Method::ExactPoisson;
    return plan;
}

// Which notes a case gets, by the start of each, in order; and that no other
// note comes with them.
TEST(CaseNotes, EachNoteAndItsAbsence) {
    const char *Range = "the curve holds no calibration doses";
    const char *Beyond = "the whole-body dose";
    const char *Over = "the cells are over-dispersed";
    const char *Under = "the cells are under-dispersed";
    const char *Whole = "nothing shows a partial-body exposure";
    const char *Other = "a dicentric curve is used for translocation counts";
    // 500 cells, 120 and 40 of them with 1 and 2 dicentrics: u = 1.40.
    const DosePoint poissonLike = pointFromDistribution(0, {400, 80, 20});
    // 250, 240 and 10 cells with 0, 1 and 2: DI = 0.56, u = -7.0.
    const DosePoint even = pointFromDistribution(0, {250, 240, 10});
    const struct {
        const char *name;
        AssessmentPlan plan;
        DosePoint counts;
        bool partial;
        std::vector<const char *> notes;
    } rows[] = {
        {"example 1, within the range", barquineroPlan(), ExampleOne, false, {Over}},
        {"example 1 with Dolphin", barquineroPlan(), ExampleOne, true, {Over}},
        {"a Poisson case", barquineroPlan(), poissonLike, false, {}},
        {"a Poisson case with Dolphin", barquineroPlan(), poissonLike, true, {Whole}},
        {"under-dispersed", barquineroPlan(), even, false, {Under}},
        // Dolphin's model has no solution here (f > 1): no estimate, no note of it.
        {"under-dispersed with Dolphin", barquineroPlan(), even, true, {Under}},
        // y = 2: D = 5.47 Gy, beyond 5 Gy; totals only, so no u.
        {"beyond the range", barquineroPlan(), pointFromTotals(0, 500, 1000), false, {Beyond}},
        {"typed coefficients", typedPlan(), poissonLike, false, {Range}},
        {"typed coefficients, over-dispersed", typedPlan(), ExampleOne, false, {Range, Over}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        AssessmentPlan plan = row.plan;
        plan.partial = row.partial;
        const CaseAssessment a = assessCase(plan, row.counts);
        ASSERT_EQ(a.notes.size(), row.notes.size()) << (a.notes.empty() ? "" : a.notes.front());
        for (std::size_t i = 0; i < row.notes.size(); ++i)
            EXPECT_EQ(a.notes[i].rfind(row.notes[i], 0), 0u) << a.notes[i];
    }

    // Another assay's curve; the assay note comes first.
    AssessmentPlan other = barquineroPlan();
    other.assay = Assay::Translocation;
    const CaseAssessment mismatch = assessCase(other, ExampleOne);
    ASSERT_EQ(mismatch.notes.size(), 2u);
    EXPECT_EQ(mismatch.notes[0],
              std::string(Other) + ": the doses are read off another assay's curve");
    // A curve whose assay is not known says nothing of it.
    other.curveAssay.reset();
    EXPECT_EQ(assessCase(other, ExampleOne).notes.size(), 1u);
}

TEST(CaseNotes, TextsNameTheirNumbers) {
    AssessmentPlan plan = barquineroPlan();
    plan.partial = true;
    const CaseAssessment a = assessCase(plan, ExampleOne);
    ASSERT_EQ(a.notes.size(), 1u);
    EXPECT_EQ(a.notes[0], "the cells are over-dispersed (u = 10.3542 > 1.96); the whole-body "
                          "limits assume Poisson counts, and a partial-body exposure is "
                          "possible: see the partial-body estimate");

    // Dolphin's 4.1379 (3.4932 to 4.7827) Gy is beyond a range up to 4 Gy,
    // the whole-body 1.9313 (to 2.1867) Gy is not.
    plan.highestCalibrationDose = 4;
    const CaseAssessment lower = assessCase(plan, ExampleOne);
    ASSERT_EQ(lower.notes.size(), 2u);
    EXPECT_EQ(lower.notes[0], "the partial-body dose 4.13793 Gy and its upper limit 4.78271 Gy "
                              "are beyond the calibrated range, read off an extrapolated curve "
                              "(the highest calibration dose is 4 Gy)");

    // Only the upper limit of one method beyond 2 Gy: one note, naming the
    // highest upper limit of all methods.
    plan.partial = false;
    plan.highestCalibrationDose = 2;
    plan.methods = {Method::Merkle83, Method::Delta};
    const CaseAssessment upper = assessCase(plan, ExampleOne);
    ASSERT_EQ(upper.notes.size(), 2u);
    const DoseEstimate *delta = upper.estimateBy(Method::Delta);
    ASSERT_TRUE(delta && delta->dose.upper);
    EXPECT_NEAR(*delta->dose.upper, 2.2145, 5e-5);
    EXPECT_EQ(upper.notes[0], "the whole-body upper limit 2.21452 Gy is beyond the calibrated "
                              "range, read off an extrapolated curve (the highest calibration "
                              "dose is 2 Gy)");

    // A dose that six digits would round down to the highest dose is written
    // in full, so the note never reads "5 Gy is beyond 5 Gy".
    AssessmentPlan edge = typedPlan();
    edge.highestCalibrationDose = 5;
    const double y = edge.curve.yieldAt(5.0000001);
    const CaseAssessment near =
        assessCase(edge, pointFromTotals(0, 1000000000, std::llround(y * 1e9)));
    ASSERT_EQ(near.notes.size(), 1u);
    EXPECT_EQ(near.notes[0].find("the whole-body dose 5 Gy"), std::string::npos) << near.notes[0];
    EXPECT_EQ(near.notes[0].rfind("the whole-body dose 5.0000", 0), 0u) << near.notes[0];
}

// The heterogeneous and mixed-field results come with the case, as the
// methods' own functions give them, and say in the notes why one is missing.
TEST(CaseNotes, HeterogeneousAndMixedField) {
    AssessmentPlan plan = barquineroPlan();
    plan.heterogeneous = true;
    CalibrationCurve neutron;
    neutron.model = Model::Linear;
    neutron.coefficients = {1.6659305e-3, 0.77187898, 0};
    neutron.covariance =
        Covariance{{{1e-6, -6.5181e-6, 0}, {-6.5181e-6, 8.09816e-3, 0}, {0, 0, 0}}};
    plan.mixedField =
        AssessmentPlan::NeutronField{*exposureCurve(neutron, std::nullopt), MixedField{1.78, 0}};

    const DosePoint mixture = pointFromDistribution(0, {160, 55, 19, 17, 9, 4});
    const CaseAssessment a = assessCase(plan, mixture);
    ASSERT_TRUE(a.heterogeneous && *a.heterogeneous);
    const auto direct = estimateMixedPoisson(plan.curve, mixture, {}, plan.d0);
    EXPECT_EQ((*a.heterogeneous)->dose1.value, direct->dose1.value);
    EXPECT_EQ((*a.heterogeneous)->fractionIrradiated.upper, direct->fractionIrradiated.upper);
    ASSERT_TRUE(a.mixedField);
    EXPECT_EQ(
        a.mixedField->totalDose.value,
        estimateMixedField(plan.curve, plan.mixedField->neutron, plan.mixedField->field, a.summary)
            .totalDose.value);
    // Over-dispersed, and D1 = 5.66 Gy is beyond the 5 Gy of the curve.
    ASSERT_EQ(a.notes.size(), 2u);
    EXPECT_EQ(a.notes[0].rfind("the heterogeneous D1 dose 5.66", 0), 0u) << a.notes[0];

    // Example 1's maximum is Dolphin's fit; a single dicentric is below both
    // curves' background.
    const CaseAssessment none = assessCase(plan, ExampleOne);
    ASSERT_TRUE(none.heterogeneous && !*none.heterogeneous);
    EXPECT_EQ(none.notes.back(), none.heterogeneous->error());
    EXPECT_EQ(
        none.notes.back().rfind("the mixed Poisson estimate is not defined: the maximum is at "
                                "l2 = 0",
                                0),
        0u);
    const CaseAssessment low = assessCase(plan, pointFromDistribution(0, {1999, 1}));
    ASSERT_TRUE(low.mixedField && low.mixedField->note);
    EXPECT_FALSE(low.mixedField->totalDose.upper);
    EXPECT_EQ(low.notes.back(), *low.mixedField->note);
}

// Typed coefficients have no covariance, and Merkle's limits need one: 120 in
// 500 cells would read 1.7096 to 1.9680 Gy, narrower than the exact Poisson
// 95% interval 1.6575 to 2.0229 Gy.
TEST(CaseNotes, MerkleWithoutCovarianceHasNoLimits) {
    AssessmentPlan plan = typedPlan();
    plan.methods = {Method::Merkle83, Method::Merkle95, Method::ExactPoisson};
    const CaseAssessment a = assessCase(plan, pointFromTotals(0, 500, 120));
    const DoseEstimate *exact = a.estimateBy(Method::ExactPoisson);
    ASSERT_TRUE(exact && exact->dose.lower && exact->dose.upper);
    EXPECT_NEAR(*exact->dose.lower, 1.6575, 5e-5);
    EXPECT_NEAR(*exact->dose.upper, 2.0229, 5e-5);
    for (const Method method : {Method::Merkle83, Method::Merkle95}) {
        SCOPED_TRACE(std::string(nameOf(method)));
        const DoseEstimate *e = a.estimateBy(method);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->yield, (Bounds{std::nullopt, 0.24, std::nullopt}));
        EXPECT_EQ(e->dose, (Bounds{std::nullopt, exact->dose.value, std::nullopt}));
        EXPECT_EQ(e->note, std::string(NoCovarianceNote));
    }
}

// Translocations are tested on the painted count against the background
// count expected in the cells. On C, alpha, beta = 0.001, 0.02, 0.06 with
// fg = 0.5 and Xc = 4 in 1000 cells: Poisson(4) has P(Y >= 8) = 0.0511 (with
// P(0) = 0.0183, as improbable as 8, p = 0.0694) and P(Y >= 9) = 0.0214, P(9)
// below P(0): y_d = 8. Its dose is read at (9 - 4)·2/1000 = 0.01, y_z =
// chi2_inv(0.9; 18)/2 = 12.99468 at (y_z - 4)·2/1000. The same cells scored
// for dicentrics are tested against C: mean 1, y_d = 3, the dose at 4/1000.
// The Bayesian estimate through the plan: its row holds the posterior's
// mode between the ends of its interval and the case's yield alone, the
// posterior itself the rest; the plan's prior and bands are the ones used.
TEST(BayesAssessment, RowAndPosteriorFromThePlan) {
    const ExposureCurve stored = *exposureCurve(testing::storedDicentricCurve(), std::nullopt);
    CalibrationCurve typedCurve = testing::storedDicentricCurve();
    typedCurve.covariance = {};
    const ExposureCurve typed = *exposureCurve(typedCurve, std::nullopt);
    const struct Row {
        const char *name;
        ExposureCurve curve;
        std::vector<Method> methods;
        Method primary;
        BayesPrior prior;
        std::vector<double> bands;
        std::size_t rows; // estimates
        bool uncertainty; // negative binomial, else Poisson with a note
    } rows[] = {
        {"among the methods",
         stored,
         {Method::Merkle83, Method::Bayes},
         Method::Merkle83,
         defaultBayesPrior(),
         defaultDoseBands(),
         2,
         true},
        {"primary only",
         stored,
         {Method::Delta},
         Method::Bayes,
         gammaPrior(4, 2),
         {1, 2, 3},
         2,
         true},
        {"without a covariance",
         typed,
         {Method::Bayes},
         Method::Bayes,
         uniformPrior(1, 3),
         {1.5},
         1,
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AssessmentPlan plan;
        plan.curve = row.curve;
        plan.methods = row.methods;
        plan.primary = row.primary;
        plan.prior = row.prior;
        plan.doseBands = row.bands;
        const CaseAssessment a = assessCase(plan, ExampleOne);
        ASSERT_EQ(a.estimates.size(), row.rows);
        const DoseEstimate *e = a.estimateBy(Method::Bayes);
        ASSERT_TRUE(e);
        ASSERT_TRUE(a.bayes && a.bayes->has_value());
        const auto direct = estimateBayesDose(row.curve, 361, 100, row.prior, row.bands);
        ASSERT_TRUE(direct.has_value());
        const BayesDoseEstimate &b = **a.bayes;
        EXPECT_EQ(b.mode, direct->mode);
        EXPECT_EQ(b.mean, direct->mean);
        EXPECT_EQ(b.bands, direct->bands);
        EXPECT_EQ(b.bands.size(), row.bands.size() + 1);
        EXPECT_EQ(e->dose, (Bounds{b.hpdLower, b.mode, b.hpdUpper}));
        EXPECT_EQ(e->yield, (Bounds{std::nullopt, a.summary.yield, std::nullopt}));
        // The posterior's notes are the row's: Poisson without a covariance.
        EXPECT_EQ(e->note.has_value(), !b.notes.empty());
        EXPECT_EQ(b.curveUncertainty, row.uncertainty);
        if (!row.uncertainty) {
            EXPECT_NE(e->note.value_or("").find("plain Poisson"), std::string::npos);
        }
    }
    // The published example 1 on the stored curve, uniform on [0, 10] Gy.
    AssessmentPlan plan;
    plan.curve = stored;
    plan.methods = {Method::Bayes};
    plan.primary = Method::Bayes;
    const CaseAssessment a = assessCase(plan, ExampleOne);
    const Bounds &dose = a.estimates[0].dose;
    EXPECT_NEAR(*dose.lower, 1.718280, 1e-6);
    EXPECT_NEAR(*dose.value, 1.931054, 1e-6);
    EXPECT_NEAR(*dose.upper, 2.156797, 1e-6);
    EXPECT_NEAR((*a.bayes)->sd, 0.111915, 1e-6);

    // Not asked: no posterior.
    plan.methods = {Method::Delta};
    plan.primary = Method::Delta;
    EXPECT_FALSE(assessCase(plan, ExampleOne).bayes);
}

// Translocations have no integer count for the likelihood: no posterior, the
// reason in the row's note, and no number in its place.
TEST(BayesAssessment, RefusedForTranslocations) {
    AssessmentPlan plan = typedPlan();
    plan.assay = Assay::Translocation;
    plan.k = 1 / 0.3;
    plan.methods = {Method::ExactPoisson, Method::Bayes};
    const CaseAssessment a = assessCase(plan, ExampleOne);
    ASSERT_TRUE(a.bayes);
    ASSERT_FALSE(a.bayes->has_value());
    EXPECT_EQ(a.bayes->error(), BayesTranslocationNote);
    const DoseEstimate *e = a.estimateBy(Method::Bayes);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->dose, Bounds{});
    EXPECT_EQ(e->note, "no Bayesian estimate: " + std::string(BayesTranslocationNote));
    EXPECT_TRUE(a.estimateBy(Method::ExactPoisson)->dose.value);
}

TEST(CaseScreening, TranslocationsAgainstTheirBackground) {
    AssessmentPlan dicentric = typedPlan();
    const auto d = caseScreening(dicentric, 1000);
    ASSERT_TRUE(d.has_value()) << d.error();
    EXPECT_EQ(d->decisionThreshold, 3);
    EXPECT_EQ(d->doseAtDecisionThreshold, dicentric.curve.doseAt(4.0 / 1000));

    AssessmentPlan painted = typedPlan();
    painted.assay = Assay::Translocation;
    painted.k = 2;
    painted.backgroundCount = 4;
    const auto t = caseScreening(painted, 1000);
    ASSERT_TRUE(t.has_value()) << t.error();
    EXPECT_EQ(t->decisionThreshold, 8);
    EXPECT_NEAR(t->detectionLimit, 12.99468, 5e-5);
    EXPECT_DOUBLE_EQ(t->doseAtDecisionThreshold, painted.curve.doseAt(0.01));
    EXPECT_NEAR(t->doseAtDetectionLimit, painted.curve.doseAt((12.99468 - 4) * 2 / 1000), 1e-6);

    // Sigurdson's background gives the same limits as the count it stands for.
    AssessmentPlan aged = painted;
    aged.backgroundCount.reset();
    aged.sigurdson = BackgroundFactors{40, Sex::Female, true, Ethnicity::Asian, Region::Asia};
    const double xc = sigurdsonBackgroundCount(700, 2, *aged.sigurdson);
    AssessmentPlan typedCount = painted;
    typedCount.backgroundCount = xc;
    const auto a = caseScreening(aged, 700);
    const auto b = caseScreening(typedCount, 700);
    ASSERT_TRUE(a.has_value() && b.has_value());
    EXPECT_EQ(a->decisionThreshold, b->decisionThreshold);
    EXPECT_EQ(a->doseAtDetectionLimit, b->doseAtDetectionLimit);

    // Against no background the first aberration shows an exposure.
    painted.backgroundCount = 0;
    const auto clean = caseScreening(painted, 1000);
    ASSERT_TRUE(clean.has_value());
    EXPECT_EQ(clean->decisionThreshold, 0);
    EXPECT_EQ(clean->doseAtDecisionThreshold, painted.curve.doseAt(2.0 / 1000));

    // No background, no limits: the reason, not the dicentric ones.
    painted.backgroundCount.reset();
    const auto none = caseScreening(painted, 1000);
    ASSERT_FALSE(none.has_value());
    EXPECT_NE(none.error().find("without a background"), std::string::npos) << none.error();
    painted.backgroundCount = 4;
    EXPECT_FALSE(caseScreening(painted, 0).has_value());
}

} // namespace
} // namespace karvela
