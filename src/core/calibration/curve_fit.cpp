// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/curve_fit.h"

#include "core/calibration/negative_binomial_fit.h"
#include "core/text/number_text.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace karvela {

namespace {

using Real = double;
using Vector = Eigen::Matrix<Real, Eigen::Dynamic, 1, 0, CoefficientCount, 1>;
using Matrix =
    Eigen::Matrix<Real, Eigen::Dynamic, Eigen::Dynamic, 0, CoefficientCount, CoefficientCount>;

constexpr int MaxHalvings = 64;
// Scoring (IRLS with the expected information, W = w/mu) is robust far from
// the maximum but slows to a crawl where the counts sit far from any curve of
// the model; after this many steps the fit takes Newton's steps with the
// observed information, which converge quadratically near the maximum.
constexpr int ScoringIterations = 20;
// The iteration ends on the coefficients: when a step moves every one of them
// by less than this fraction of its value (or of its standard error, for a
// coefficient near 0), one more Newton step finishes the fit. The deviance
// cannot tell where to stop: it is flat (quadratic) at the maximum, and a
// relative change of 1e-14 still leaves a coefficient some 1e-8 of itself
// short.
constexpr Real StepTolerance = 1e-13;
// The relative change of the deviance below which a step that makes it rise
// is taken for rounding: b is then the maximum as far as the deviance can
// tell, and Newton's steps on the coefficients finish from there. Measured as
// |change| / (|deviance| + 0.1) so that a perfect fit (deviance 0) ends too.
constexpr Real DevianceNoise = 1e-14;
// Newton's steps that finish the fit: from where the iteration stopped they
// converge quadratically, so two or three reach the step tolerance.
constexpr int FinishingSteps = 8;

// One point as the fit sees it: mu = offset + a·b, with the design row a =
// N·(1, D, D²) restricted to the fitted coefficients.
struct Row {
    std::array<Real, CoefficientCount> a{};
    Real offset = 0;
    Real cells = 0;
    Real x = 0;
    Real weight = 1;
    // With the background fixed at 0, a point at dose 0 has mu = 0 whatever
    // the coefficients; it holds no aberrations (checked) and adds nothing.
    bool empty = false;
};

struct Problem {
    int p = 0;
    std::array<int, CoefficientCount> coefficient{}; // fitted index -> Coefficient
    std::vector<Row> rows;
};

Real meanOf(const Problem &problem, const Row &row, const Vector &b) {
    Real mu = row.offset;
    for (int j = 0; j < problem.p; ++j)
        mu += row.a[j] * b[j];
    return mu;
}

// Every mean positive and finite.
bool admissible(const Problem &problem, const Vector &b) {
    for (const Row &row : problem.rows) {
        if (row.empty)
            continue;
        const Real mu = meanOf(problem, row, b);
        if (!(mu > 0) || !std::isfinite(mu))
            return false;
    }
    return true;
}

// One point's share of the deviance, x·ln(x/mu) - (x - mu), written as
// x·(r - ln(1 + r)) with r = (mu - x)/x, which keeps its digits where mu is
// close to x, as it is near the maximum.
Real devianceTerm(Real x, Real mu) {
    if (x == 0)
        return mu;
    const Real r = (mu - x) / x;
    // A mean so far below the count that r rounds to -1: the logarithms apart
    // keep the term finite.
    if (!(r > -1))
        return x * (std::log(x) - std::log(mu)) - (x - mu);
    return x * (r - std::log1p(r));
}

// The sum runs in long double: near the maximum the deviance changes by 1e-14
// of itself from one step to the next, and over many points the rounding of a
// double sum would be larger than that.
Real devianceOf(const Problem &problem, const Vector &b) {
    long double deviance = 0;
    for (const Row &row : problem.rows) {
        if (row.empty)
            continue;
        deviance += row.weight * devianceTerm(row.x, meanOf(problem, row, b));
    }
    return static_cast<Real>(2 * deviance);
}

// The weighted least-squares solution with weights c_i·w_i: (A'CA)^-1 A'C(X - offset),
// the IRLS update with c_i = 1/mu_i and the start with c_i = 1/N_i.
template <typename Scale> std::optional<Vector> weightedSolve(const Problem &problem, Scale scale) {
    Matrix m = Matrix::Zero(problem.p, problem.p);
    Vector r = Vector::Zero(problem.p);
    for (const Row &row : problem.rows) {
        if (row.empty)
            continue;
        const Real c = row.weight * scale(row);
        for (int i = 0; i < problem.p; ++i) {
            r[i] += c * row.a[i] * (row.x - row.offset);
            for (int j = 0; j <= i; ++j)
                m(i, j) += c * row.a[i] * row.a[j];
        }
    }
    const Eigen::LDLT<Matrix, Eigen::Lower> ldlt(m);
    if (ldlt.info() != Eigen::Success || !ldlt.isPositive())
        return std::nullopt;
    Vector b = ldlt.solve(r);
    if (!b.allFinite())
        return std::nullopt;
    return b;
}

// b + H^-1·g, Newton's step on the log-likelihood: g = sum w (X/mu - 1)·a
// its gradient and H = sum w X/mu²·a·a' the observed information. None where
// H is not positive definite (fewer points with aberrations than
// coefficients).
std::optional<Vector> newtonUpdate(const Problem &problem, const Vector &b) {
    Matrix h = Matrix::Zero(problem.p, problem.p);
    Vector g = Vector::Zero(problem.p);
    for (const Row &row : problem.rows) {
        if (row.empty)
            continue;
        const Real mu = meanOf(problem, row, b);
        const Real ratio = row.x / mu;
        for (int i = 0; i < problem.p; ++i) {
            g[i] += row.weight * (ratio - 1) * row.a[i];
            for (int j = 0; j <= i; ++j)
                h(i, j) += row.weight * ratio / mu * row.a[i] * row.a[j];
        }
    }
    const Eigen::LDLT<Matrix, Eigen::Lower> ldlt(h);
    if (ldlt.info() != Eigen::Success || !ldlt.isPositive())
        return std::nullopt;
    Vector next = b + ldlt.solve(g);
    if (!next.allFinite())
        return std::nullopt;
    return next;
}

// A'WA at b, with W = w/mu: the expected information.
Matrix informationAt(const Problem &problem, const Vector &b) {
    Matrix m = Matrix::Zero(problem.p, problem.p);
    for (const Row &row : problem.rows) {
        if (row.empty)
            continue;
        const Real c = row.weight / meanOf(problem, row, b);
        for (int i = 0; i < problem.p; ++i) {
            for (int j = 0; j < problem.p; ++j)
                m(i, j) += c * row.a[i] * row.a[j];
        }
    }
    return m;
}

// The inverse of the information, the covariance of a Poisson fit.
std::optional<Matrix> inverseOf(const Matrix &m) {
    const Eigen::LDLT<Matrix> ldlt(m);
    if (ldlt.info() != Eigen::Success || !ldlt.isPositive())
        return std::nullopt;
    Matrix inverse = ldlt.solve(Matrix::Identity(m.rows(), m.cols()));
    if (!inverse.allFinite())
        return std::nullopt;
    // The solve leaves the two triangles a rounding apart; a covariance is
    // symmetric.
    return Matrix((inverse + inverse.transpose()) / 2);
}

// Whether a step from b moved every coefficient by less than StepTolerance of
// its size: its value, or its standard error where that is larger (a
// coefficient near 0 has no relative digits to speak of).
bool negligibleStep(const Problem &problem, const Vector &step, const Vector &b) {
    const std::optional<Matrix> inverse = inverseOf(informationAt(problem, b));
    for (int j = 0; j < problem.p; ++j) {
        Real size = std::fabs(b[j]);
        if (inverse && (*inverse)(j, j) > 0)
            size = std::max(size, std::sqrt((*inverse)(j, j)));
        if (!(std::fabs(step[j]) <= StepTolerance * size))
            return false;
    }
    return true;
}

// The information scaled to a unit diagonal is the same whatever the unit of
// the dose; its condition number (largest over smallest eigenvalue) is how
// nearly the points' columns for one coefficient are a combination of the
// others'. Beyond this its inverse keeps fewer than six good digits, and
// standard errors read off it would be noise (or 0, or negative variances).
constexpr Real LargestCondition = 1e10;

std::string realText(Real value) {
    return gFormatText(static_cast<double>(value), 6);
}

std::string nameText(const Problem &problem, int fitted) {
    return std::string(nameOf(static_cast<Coefficient>(problem.coefficient[fitted])));
}

// "alpha", "alpha and beta", "C, alpha and beta".
std::string namesText(const std::vector<std::string> &names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// What to try when these coefficients cannot be told apart or come out
// negative: drop beta, or fix the background, whichever the data leave.
std::string adviceFor(bool beta, bool background, const FitOptions &options) {
    if (beta && options.model == Model::LinearQuadratic)
        return "; try the linear model";
    if (background && !options.fixedBackground)
        return "; try a fixed background (the yield of unirradiated cells)";
    if (options.model == Model::LinearQuadratic)
        return "; try the linear model, or doses further apart";
    if (!options.fixedBackground)
        return "; try a fixed background (the yield of unirradiated cells), or doses further "
               "apart";
    return "; try doses further apart";
}

// Why the information at the maximum gives no covariance, if it does not.
std::optional<std::string> illConditioned(const Problem &problem, const Matrix &m,
                                          const FitOptions &options) {
    const auto isFitted = [&](Coefficient c, int i) { return problem.coefficient[i] == c; };
    // No information at all: N·D² or N·D²·D² below the smallest double.
    std::vector<std::string> blind;
    bool alphaBlind = false;
    Vector scale(problem.p);
    for (int i = 0; i < problem.p; ++i) {
        if (!(m(i, i) > 0) || !std::isfinite(m(i, i))) {
            blind.push_back(nameText(problem, i));
            alphaBlind = alphaBlind || isFitted(CoefficientAlpha, i);
            continue;
        }
        scale[i] = 1 / std::sqrt(m(i, i));
    }
    if (!blind.empty()) {
        return namesText(blind) + " cannot be estimated at these doses: they hold no " +
               "information about " + (blind.size() == 1 ? "it" : "them") +
               (alphaBlind ? std::string("; doses this close to 0 cannot show the curve's rise")
                           : adviceFor(true, false, options));
    }
    const Matrix unit = scale.asDiagonal() * m * scale.asDiagonal();
    const Eigen::SelfAdjointEigenSolver<Matrix> eigen(unit);
    if (eigen.info() != Eigen::Success || !eigen.eigenvalues().allFinite())
        return "the coefficients cannot be told apart at these doses";
    const Real smallest = eigen.eigenvalues()[0];
    const Real largest = eigen.eigenvalues()[problem.p - 1];
    if (smallest > largest / LargestCondition)
        return std::nullopt;
    // The direction the data cannot see: the coefficients that make it up.
    const Vector weakest = eigen.eigenvectors().col(0).cwiseAbs();
    std::vector<std::string> names;
    bool beta = false;
    bool background = false;
    for (int i = 0; i < problem.p; ++i) {
        if (weakest[i] >= weakest.maxCoeff() / 4) {
            names.push_back(nameText(problem, i));
            beta = beta || isFitted(CoefficientBeta, i);
            background = background || isFitted(CoefficientC, i);
        }
    }
    return namesText(names) + " cannot be told apart at these doses (the information matrix " +
           (smallest > 0 ? "has a condition number of " + realText(largest / smallest)
                         : std::string("is singular")) +
           ")" + adviceFor(beta, background, options);
}

// The yield at the highest dose is not above the yield at the lowest.
bool yieldsFall(std::span<const DosePoint> points) {
    const auto byDose = [](const DosePoint &a, const DosePoint &b) { return a.dose < b.dose; };
    const auto [lowest, highest] = std::minmax_element(points.begin(), points.end(), byDose);
    if (lowest == points.end() || lowest->dose == highest->dose)
        return false;
    // x1/n1 >= x2/n2 without dividing.
    return static_cast<long double>(lowest->aberrations) * highest->cells >=
           static_cast<long double>(highest->aberrations) * lowest->cells;
}

// Why a coefficient that came out negative makes no curve, if one did.
std::optional<std::string> negativeCoefficients(const Problem &problem, const Vector &b,
                                                const FitOptions &options, bool falling) {
    std::vector<std::string> names;
    bool beta = false;
    bool background = false;
    bool alpha = false;
    for (int i = 0; i < problem.p; ++i) {
        if (b[i] < 0) {
            names.push_back(nameText(problem, i) + " = " + realText(b[i]));
            beta = beta || problem.coefficient[i] == CoefficientBeta;
            background = background || problem.coefficient[i] == CoefficientC;
            alpha = alpha || problem.coefficient[i] == CoefficientAlpha;
        }
    }
    if (names.empty())
        return std::nullopt;
    std::string advice = adviceFor(beta, background, options);
    // Counts that fall with the dose: no model of them rises with it, the
    // linear one no more than the parabola.
    if (alpha && !background && (falling || (!beta && options.model == Model::Linear)))
        advice = "; the yields fall with the dose: check the counts" +
                 (options.fixedBackground ? std::string()
                                          : ", or try a fixed background (the yield of "
                                            "unirradiated cells)");
    return "the best curve has a negative coefficient (" + namesText(names) +
           "): no dose can be read off a curve that does not rise with the dose" + advice;
}

// A start where every mean is positive: the least-squares fit of the yields
// when it has one, or else the flattest curve through the data: the mean
// yield as C, or, with C fixed, alpha alone (0 when the yields are below the
// background, which is then positive).
std::optional<Vector> startOf(const Problem &problem) {
    if (auto b = weightedSolve(problem, [](const Row &row) { return 1 / row.cells; });
        b && admissible(problem, *b))
        return b;
    Vector b = Vector::Zero(problem.p);
    Real x = 0;
    Real a = 0;
    for (const Row &row : problem.rows) {
        x += row.weight * (row.x - row.offset);
        a += row.weight * row.a[0];
    }
    if (a > 0 && x > 0)
        b[0] = x / a;
    if (admissible(problem, b))
        return b;
    return std::nullopt;
}

std::string doseText(double dose) {
    return shortestText(dose) + " Gy";
}

} // namespace

int fittedCoefficientCount(const FitOptions &options) {
    return (options.model == Model::LinearQuadratic ? 3 : 2) - (options.fixedBackground ? 1 : 0);
}

Expected<FitResult, FitError> fitCurve(std::span<const DosePoint> points,
                                       const FitOptions &options) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (auto problem = checkPoint(points[i]))
            return FitError{*problem, i};
    }
    if (options.fixedBackground &&
        (!std::isfinite(*options.fixedBackground) || *options.fixedBackground < 0))
        return FitError{"the fixed background must be a number of at least 0", std::nullopt};
    if (options.family == FamilyChoice::NegativeBinomial) {
        if (options.weights != PriorWeights::None)
            return FitError{"weights 1/DI do not go with the negative-binomial family, which "
                            "models the cells' dispersion itself",
                            std::nullopt};
        const auto totalsOnly = [](const DosePoint &point) { return point.distribution.empty(); };
        if (!points.empty() && std::all_of(points.begin(), points.end(), totalsOnly))
            return FitError{"the negative-binomial fit needs the cells' counts C0, C1, ... Ck at "
                            "every dose, and these counts are the dose totals N and X only",
                            std::nullopt};
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (totalsOnly(points[i]))
                return FitError{"the negative-binomial fit needs the cells' counts C0, C1, ... "
                                "Ck at every dose, and at " +
                                    doseText(points[i].dose) + " only the totals N and X are known",
                                i};
        }
        FitOptions poissonOptions = options;
        poissonOptions.family = FamilyChoice::Poisson;
        const auto poisson = fitCurve(points, poissonOptions);
        if (!poisson)
            return poisson.error();
        return fitNegativeBinomial(points, options, *poisson);
    }

    Problem problem;
    for (const Coefficient c : {CoefficientC, CoefficientAlpha, CoefficientBeta}) {
        if (c == CoefficientC && options.fixedBackground)
            continue;
        if (c == CoefficientBeta && options.model == Model::Linear)
            continue;
        problem.coefficient[problem.p++] = c;
    }

    std::vector<std::optional<Dispersion>> dispersions;
    dispersions.reserve(points.size());
    for (const DosePoint &point : points)
        dispersions.push_back(dispersionOf(point));

    const Real background = options.fixedBackground.value_or(0);
    Real aberrations = 0;
    Real cellsInFit = 0;
    std::vector<double> doses;
    doses.reserve(points.size());
    problem.rows.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DosePoint &point = points[i];
        Row row;
        const Real n = static_cast<Real>(point.cells);
        const Real d = point.dose;
        row.x = static_cast<Real>(point.aberrations);
        row.cells = n;
        row.empty = options.fixedBackground && background == 0 && point.dose == 0;
        if (row.empty) {
            if (row.x > 0) {
                return FitError{"aberrations at dose 0 cannot come from a curve whose background "
                                "is fixed at 0",
                                i};
            }
            problem.rows.push_back(row);
            continue;
        }
        const std::array<Real, CoefficientCount> basis{n, n * d, n * d * d};
        for (int j = 0; j < problem.p; ++j)
            row.a[j] = basis[problem.coefficient[j]];
        row.offset = n * background;
        if (options.weights == PriorWeights::InverseDispersion) {
            if (!dispersions[i] || !(dispersions[i]->index > 0)) {
                return FitError{
                    "weights 1/DI need the dispersion index of every dose point, and "
                    "at " +
                        doseText(point.dose) +
                        (point.distribution.empty()
                             ? " only the totals are known"
                             : " it is " + std::string(dispersions[i]
                                                           ? "0"
                                                           : "undefined (fewer than 2 cells or "
                                                             "no aberrations)")),
                    i};
            }
            row.weight = 1 / static_cast<Real>(dispersions[i]->index);
        }
        aberrations += row.x;
        cellsInFit += row.cells;
        doses.push_back(point.dose);
        problem.rows.push_back(row);
    }

    // Points at dose 0 with the background fixed at 0 tell nothing: they
    // count neither as doses nor as observations.
    const std::int64_t n = static_cast<std::int64_t>(doses.size());
    std::sort(doses.begin(), doses.end());
    const auto distinct = std::unique(doses.begin(), doses.end()) - doses.begin();
    if (distinct < problem.p + 1) {
        return FitError{"too few dose points: fitting " + integerText(problem.p) +
                            (problem.p == 1 ? " coefficient" : " coefficients") +
                            " needs at least " + integerText(problem.p + 1) +
                            " different doses, and there " + (distinct == 1 ? "is " : "are ") +
                            integerText(distinct) +
                            (n < static_cast<std::int64_t>(points.size())
                                 ? " (dose 0 does not count when the background is fixed at 0)"
                                 : ""),
                        std::nullopt};
    }
    if (aberrations == 0)
        return FitError{"no aberrations at any dose: there is no curve to fit", std::nullopt};
    if (options.maxIterations < 1)
        return FitError{"the fit needs at least 1 iteration", std::nullopt};

    const std::optional<Vector> start = startOf(problem);
    if (!start)
        return FitError{"the fit found no starting curve with a positive yield at every dose",
                        std::nullopt};
    Vector b = *start;
    Real deviance = devianceOf(problem, b);
    int iterations = 0;
    int halvings = 0;
    enum class Stop { Converged, Singular, OutOfIterations } stop = Stop::Converged;
    for (bool converged = false; !converged;) {
        if (iterations == options.maxIterations) {
            stop = Stop::OutOfIterations;
            break;
        }
        ++iterations;
        std::optional<Vector> next;
        if (iterations > ScoringIterations)
            next = newtonUpdate(problem, b);
        if (!next) {
            next =
                weightedSolve(problem, [&](const Row &row) { return 1 / meanOf(problem, row, b); });
        }
        if (!next) {
            stop = Stop::Singular;
            break;
        }
        const Vector step = *next - b;
        // Halve the step while it leaves the admissible curves or the deviance
        // rises. Along the step the deviance first falls (both updates are
        // ascent directions of the likelihood) unless b is already at the
        // maximum as far as the arithmetic can tell; then the loop ends there.
        bool accepted = false;
        for (int h = 0; h <= MaxHalvings && !accepted; ++h) {
            const Vector candidate = b + step / std::ldexp(Real{1}, h);
            if (!admissible(problem, candidate)) {
                ++halvings;
                continue;
            }
            const Real candidateDeviance = devianceOf(problem, candidate);
            const Real change = deviance - candidateDeviance;
            if (change >= 0) {
                converged = negligibleStep(problem, candidate - b, candidate);
                b = candidate;
                deviance = candidateDeviance;
                accepted = true;
            } else if (-change / (std::fabs(deviance) + 0.1) < DevianceNoise) {
                // A rise within the tolerance: b is the maximum as far as the
                // deviance can tell.
                converged = true;
                accepted = true;
            } else {
                ++halvings;
            }
        }
        if (!accepted)
            converged = true;
    }
    if (stop == Stop::Converged) {
        // Scoring converges only linearly, and a stop where the deviance went
        // flat may lie short of the maximum: Newton's steps finish the fit,
        // one more after the first negligible one. A step that leaves the
        // admissible curves or loses likelihood beyond rounding is not taken:
        // then b is already as near the maximum as the arithmetic goes.
        bool finished = false;
        for (int k = 0; k < FinishingSteps && !finished; ++k) {
            const std::optional<Vector> next = newtonUpdate(problem, b);
            if (!next || !admissible(problem, *next))
                break;
            const Real nextDeviance = devianceOf(problem, *next);
            if (nextDeviance - deviance > DevianceNoise * (std::fabs(deviance) + 0.1))
                break;
            const bool negligible = negligibleStep(problem, *next - b, *next);
            b = *next;
            deviance = nextDeviance;
            if (negligible) {
                if (const std::optional<Vector> last = newtonUpdate(problem, b);
                    last && admissible(problem, *last)) {
                    b = *last;
                    deviance = devianceOf(problem, b);
                }
                finished = true;
            }
        }
    }

    // Where no aberrations were seen the likelihood may keep rising as the
    // curve falls to 0 there: the maximum is on the edge of the admissible
    // curves, where the information is infinite and no standard error means
    // anything. The iteration creeps towards that edge until the weights
    // overwhelm the arithmetic; stop it with the reason.
    const Real meanYield = aberrations / cellsInFit;
    for (std::size_t i = 0; i < problem.rows.size(); ++i) {
        const Row &row = problem.rows[i];
        if (!row.empty && meanOf(problem, row, b) / row.cells < 1e-9 * meanYield) {
            return FitError{"the best curve falls to a yield of 0 at " + doseText(points[i].dose) +
                                ", where no aberrations were scored, and its uncertainty cannot "
                                "be estimated there" +
                                (points[i].dose == 0 && !options.fixedBackground
                                     ? "; fix the background at 0 to fit these data"
                                     : ""),
                            i};
        }
    }
    if (stop == Stop::OutOfIterations) {
        return FitError{"the fit did not converge in " + integerText(options.maxIterations) +
                            (options.maxIterations == 1 ? " iteration" : " iterations"),
                        std::nullopt};
    }
    const Matrix information = informationAt(problem, b);
    if (auto why = illConditioned(problem, information, options))
        return FitError{*why, std::nullopt};
    if (stop == Stop::Singular)
        return FitError{"the coefficients cannot be told apart at these doses", std::nullopt};
    if (auto why = negativeCoefficients(problem, b, options, yieldsFall(points)))
        return FitError{*why, std::nullopt};
    const std::optional<Matrix> inverse = inverseOf(information);
    if (!inverse)
        return FitError{"the coefficients cannot be told apart at these doses", std::nullopt};

    const std::int64_t df = n - problem.p;
    long double pearson = 0;
    long double logLikelihood = 0;
    for (const Row &row : problem.rows) {
        if (row.empty)
            continue;
        const Real mu = meanOf(problem, row, b);
        pearson += row.weight * (row.x - mu) * (row.x - mu) / mu;
        logLikelihood +=
            row.weight * ((row.x == 0 ? 0 : row.x * std::log(mu)) - mu - std::lgamma(row.x + 1));
    }
    const Real phi = static_cast<Real>(pearson / static_cast<long double>(df));
    const bool quasi = options.family == FamilyChoice::QuasiPoisson ||
                       (options.family == FamilyChoice::Automatic && phi > 1);
    const Real scale = quasi ? phi : 1;

    FitResult result;
    CalibrationCurve &curve = result.curve;
    curve.assay = options.assay;
    curve.model = options.model;
    curve.family = quasi ? Family::QuasiPoisson : Family::Poisson;
    curve.coefficients = {static_cast<double>(background), 0, 0};
    curve.fitted = {false, false, false};
    Covariance covariance{};
    for (int i = 0; i < problem.p; ++i) {
        const int c = problem.coefficient[i];
        curve.coefficients[c] = static_cast<double>(b[i]);
        curve.fitted[c] = true;
        curve.standardErrors[c] = static_cast<double>(std::sqrt((*inverse)(i, i) * scale));
        for (int j = 0; j < problem.p; ++j)
            covariance[c][problem.coefficient[j]] = static_cast<double>((*inverse)(i, j) * scale);
    }
    curve.covariance = covariance;
    curve.dispersion = static_cast<double>(phi);
    curve.deviance = static_cast<double>(deviance);
    curve.df = df;
    curve.logLikelihood = static_cast<double>(logLikelihood);
    const int p = problem.p;
    curve.aic = static_cast<double>(-2 * logLikelihood + 2 * p);
    curve.bic = static_cast<double>(-2 * logLikelihood + p * std::log(static_cast<long double>(n)));
    curve.points.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DosePoint &point = points[i];
        CurvePoint out;
        out.dose = point.dose;
        out.cells = point.cells;
        out.aberrations = point.aberrations;
        out.yield = static_cast<double>(static_cast<Real>(point.aberrations) /
                                        static_cast<Real>(point.cells));
        out.fittedYield = curveYield(curve, point.dose);
        if (dispersions[i]) {
            out.dispersionIndex = dispersions[i]->index;
            out.u = dispersions[i]->u;
        }
        curve.points.push_back(out);
    }
    for (int i = 0; i < problem.p; ++i) {
        const int c = problem.coefficient[i];
        const double se = *curve.standardErrors[c];
        if (!(se > 0) || !std::isfinite(se)) {
            return FitError{
                "the standard error of " + nameText(problem, i) + " comes out as " + realText(se) +
                    (quasi && !(phi > 0)
                         ? ": the counts lie on the curve exactly (phi = 0), and quasi-Poisson "
                           "standard errors are phi times the Poisson ones; try the Poisson "
                           "family"
                         : ": the information matrix is singular" +
                               adviceFor(c == CoefficientBeta, c == CoefficientC, options)),
                std::nullopt};
        }
    }
    // What estimate checks when it reads the curve back: the fit writes no
    // curve it would refuse.
    if (auto reason = unusableCurveReason(curve))
        return FitError{"the fitted curve cannot be used: " + *reason, std::nullopt};

    // Automatic keeps Poisson standard errors when the points scatter little
    // about the curve, however widely the cells of one point scatter.
    if (options.family == FamilyChoice::Automatic && !quasi) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::optional<double> u = dispersions[i] ? dispersions[i]->u : std::nullopt;
            if (!u || !(std::fabs(*u) > DispersionTestLimit))
                continue;
            const bool over = *u > 0;
            result.warnings.push_back(
                {"at " + doseText(points[i].dose) + " the aberrations are " +
                     (over ? "over" : "under") + "-dispersed among the cells (u = " + realText(*u) +
                     (over ? " > 1.96" : " < -1.96") +
                     "), yet the automatic family took Poisson standard errors because the "
                     "points scatter little about the curve (phi = " +
                     realText(phi) + " <= 1)" +
                     (over ? "; the standard errors may be too small: consider the "
                             "quasi-Poisson family or weights 1/DI"
                           : ""),
                 i});
        }
    }
    result.pearsonChiSquare = static_cast<double>(pearson);
    result.pValue = pearsonPValue(result.pearsonChiSquare, df).value_or(0);
    result.iterations = iterations;
    result.halvings = halvings;
    return result;
}

} // namespace karvela
