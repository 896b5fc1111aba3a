// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Maximum-likelihood fit of a calibration curve to dose points: X_i Poisson
// with mean N_i·(C + alpha·D_i + beta·D_i²) (or without beta for the linear
// model), by iteratively reweighted least squares with the identity link,
// starting from a weighted least-squares fit of the yields. The first 20 steps
// are scoring steps (W = w/mu); a fit still running after them goes on with
// Newton's steps (W = w·X/mu²), which converge fast even where the counts sit
// far from the curve. Each step is halved while it makes a mean non-positive or
// raises the deviance; the fit stops when the deviance changes by less than
// 1e-14 of itself.
// The background C may be fixed; then N_i·C is an offset. Prior weights 1/DI
// may down-weight over-dispersed points. The quasi-Poisson family scales the
// covariance by the Pearson dispersion phi.

#include "core/calibration/calibration_curve.h"
#include "core/calibration/dose_point.h"
#include "core/common/expected.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace karvela {

// Automatic takes quasi-Poisson when the data are over-dispersed (phi > 1)
// and Poisson otherwise. NegativeBinomial fits the cells' counts themselves
// (negative_binomial_fit.h) and needs each point's distribution.
enum class FamilyChoice { Automatic, Poisson, QuasiPoisson, NegativeBinomial };

enum class PriorWeights {
    None,
    InverseDispersion, // 1/DI of each point; needs every point's distribution
};

struct FitOptions {
    Model model = Model::LinearQuadratic;
    FamilyChoice family = FamilyChoice::Automatic;
    std::optional<double> fixedBackground; // C, yield per cell
    PriorWeights weights = PriorWeights::None;
    Assay assay = Assay::Dicentric;
    // The fit stops at a relative change of the deviance below 1e-14; a fit
    // that has not by then is refused.
    int maxIterations = 100;
};

// Something a curve that was fitted all the same should be read with: a dose
// point whose cells scatter beyond Poisson counts (|u| > 1.96) while the
// automatic family took Poisson standard errors, because the scatter between
// the points was small (phi <= 1).
struct FitWarning {
    std::string message;
    std::optional<std::size_t> point; // the index of the point it is about

    bool operator==(const FitWarning &) const = default;
};

struct FitResult {
    // Everything a curve file holds, all of it defined (DI and u per point
    // excepted: they need the point's distribution).
    CalibrationCurve curve;
    double pearsonChiSquare = 0;
    // Of the Pearson chi² on df degrees of freedom: against Poisson counts,
    // or, for the negative-binomial family, against its own variance
    // (negativeBinomialPearson).
    double pValue = 0;
    int iterations = 0;
    int halvings = 0; // steps halved, over all iterations
    std::vector<FitWarning> warnings;
};

struct FitError {
    std::string message;
    // The index of the point the error is about, when it is about one.
    std::optional<std::size_t> point;
    // The negative-binomial family refused counts that are not over-dispersed:
    // the Poisson family fits them, and each face says how to ask for it.
    bool notOverDispersed = false;

    bool operator==(const FitError &) const = default;
};

// The number of coefficients the options fit: 3 for the linear-quadratic
// model, 2 for the linear one, one fewer with a fixed background.
int fittedCoefficientCount(const FitOptions &options);

// The fitted curve, or why there is none: a point checkPoint() refuses, fewer
// distinct doses than fitted coefficients plus one, a fixed background that is
// negative or not finite, weights 1/DI where a point's DI is unknown or 0, data
// no curve of the model can have produced (no aberrations at all, or some at a
// dose where the fixed background makes the curve 0), a maximum where the
// curve falls to 0 at a point without aberrations (no standard errors exist
// there), or no convergence; and a curve no dose could be read off: an
// information matrix that is singular or nearly so (the coefficients cannot
// be told apart at these doses), a negative coefficient, a standard error of
// 0 or one that is not finite, or anything else exposureCurve() refuses. The
// message names the coefficient and what to try instead. So every curve
// fitted here is one a dose can be estimated with. The negative-binomial
// family fits the Poisson curve first (with its errors) and then the cells
// (fitNegativeBinomial, with its own); it needs every point's distribution
// and takes no prior weights.
Expected<FitResult, FitError> fitCurve(std::span<const DosePoint> points,
                                       const FitOptions &options);

} // namespace karvela
