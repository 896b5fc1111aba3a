// SPDX-License-Identifier: GPL-3.0-or-later
// Every method on one translocation case with a genome factor and a
// background count, against numbers worked out apart from this program:
// tests/core/assessment/translocation_methods.py computes them with mpmath at
// 40 digits from the formulas alone (Garwood's limits as incomplete gamma
// quantiles, the doses as roots of the curve, the delta method's derivatives
// by numerical differentiation, Dolphin's lambda, f and Fisher information).
// A background taken off as Xc/N in place of Xc·K/N, counts scaled by
// 1/sqrt(fg), or lambda scaled before f is solved, each moves these numbers
// far beyond the tolerances.

#include "core/assessment/case_assessment.h"

#include <gtest/gtest.h>

namespace karvela {
namespace {

AssessmentPlan plan() {
    CalibrationCurve curve;
    curve.coefficients = {0.001, 0.02, 0.06};
    curve.covariance = Covariance{{{1e-7, 0, 0}, {0, 2e-5, -1e-5}, {0, -1e-5, 1.6e-5}}};
    AssessmentPlan p;
    p.curve = *exposureCurve(curve, std::nullopt);
    p.methods = {Method::Normal, Method::ExactPoisson, Method::Merkle83, Method::Merkle95,
                 Method::Delta};
    p.partial = true;
    p.k = 2.5; // fg = 0.4
    p.backgroundCount = 10;
    return p;
}

// 500 cells, X = 155, X2 = 295: y = (155 - 10)·2.5/500 = 0.725, DI = 1.596.
const DosePoint Painted = pointFromDistribution(0, {400, 60, 25, 15});

struct Pinned {
    double lower, value, upper;
};

void expectPinned(const Bounds &b, const Pinned &p, double tolerance) {
    ASSERT_TRUE(b.lower && b.value && b.upper);
    EXPECT_NEAR(*b.lower, p.lower, tolerance);
    EXPECT_NEAR(*b.value, p.value, tolerance);
    EXPECT_NEAR(*b.upper, p.upper, tolerance);
}

TEST(TranslocationMethods, WholeBodyMatchesIndependentValues) {
    const struct {
        Method method;
        Pinned yield, dose;
    } rows[] = {
        {Method::Normal,
         {0.60299098393971042, 0.725, 0.84700901606028958},
         {3.0052351041073934, 3.3110401128713157, 3.5920469491132414}},
        {Method::ExactPoisson,
         {0.60779576079889377, 0.725, 0.85706453740277729},
         {3.0178333659537352, 3.3110401128713157, 3.6142750239474674}},
        {Method::Merkle83,
         {0.64113058622886793, 0.725, 0.81708728887669294},
         {2.9327807053549152, 3.3110401128713157, 3.7669496534457502}},
        {Method::Merkle95,
         {0.60779576079889377, 0.725, 0.85706453740277729},
         {2.8154365712111828, 3.3110401128713157, 3.9339322490132261}},
        {Method::Delta,
         {0.57084226514887792, 0.725, 0.87915773485112208},
         {2.9015343629954477, 3.3110401128713157, 3.7205458627471836}},
    };
    const CaseAssessment a = assessCase(plan(), Painted);
    EXPECT_NEAR(a.summary.yield, 0.725, 1e-15);
    ASSERT_EQ(a.estimates.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(std::string(nameOf(rows[i].method)));
        const DoseEstimate &e = a.estimates[i];
        EXPECT_EQ(e.method, rows[i].method);
        EXPECT_FALSE(e.note) << *e.note;
        expectPinned(e.yield, rows[i].yield, 1e-13);
        expectPinned(e.dose, rows[i].dose, 1e-11);
    }
}

TEST(TranslocationMethods, DolphinMatchesIndependentValues) {
    const CaseAssessment a = assessCase(plan(), Painted);
    ASSERT_TRUE(a.partial);
    ASSERT_TRUE(a.partial->has_value()) << a.partial->error();
    const PartialBodyEstimate &p = **a.partial;
    EXPECT_FALSE(p.note) << *p.note;
    EXPECT_NEAR(p.fractionOfCells, 0.32584409692437536, 1e-14);
    expectPinned(p.yield, {1.7374117805744244, 2.3284380546254565, 2.9194643286764885}, 1e-12);
    expectPinned(p.dose, {5.1989194571670376, 6.0637756949586606, 6.9286319327502836}, 1e-11);
    expectPinned(p.fractionIrradiated,
                 {0.77622359587856219, 0.82036177906949961, 0.86449996226043702}, 1e-11);
}

} // namespace
} // namespace karvela
