// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/negative_binomial_fit.h"

#include "core/statistics/boost_roots.h"
#include "core/text/number_text.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karvela {

namespace {

using Vector = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, CoefficientCount, 1>;
using Matrix =
    Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, CoefficientCount, CoefficientCount>;

// For a fixed theta: scoring steps first, which move surely from wherever the
// previous theta left the coefficients, then Newton's steps with the observed
// information, which converge quadratically.
constexpr int ScoringIterations = 3;
constexpr int MaxIterations = 200;
constexpr int MaxHalvings = 64;
// The coefficients' step, relative to their value or their standard error
// (whichever is larger), below which one more Newton step ends a fit at fixed
// theta.
constexpr double StepTolerance = 1e-13;
// A step that lowers the log-likelihood by less than this of its size is
// taken: near the maximum the likelihood is flat to rounding.
constexpr double LikelihoodNoise = 1e-14;
// Theta's root in ln theta: the bracket ends closer than this apart.
constexpr double LogThetaTolerance = 1e-14;
// The bracket of theta's root grows by a factor e each step, from the moment
// estimate; beyond this many steps either way the root is taken not to exist.
constexpr int BracketSteps = 60;

// One dose as the fit sees it: m = offset + x·b.
struct Dose {
    std::array<double, CoefficientCount> x{};
    double offset = 0;
    double cells = 0;       // N
    double aberrations = 0; // X
    // T_j: the cells with more than j aberrations, j = 0 .. k_max - 1. The
    // log-gamma, digamma and trigamma differences of integer counts are the
    // finite sums over j < k, and summed over the cells they weigh 1/(theta + j)
    // by T_j.
    std::vector<double> tails;
    double logFactorials = 0; // sum of C_k ln k!
};

struct Problem {
    int p = 0;
    std::array<int, CoefficientCount> coefficient{}; // fitted index -> Coefficient
    std::vector<Dose> doses;
};

double meanOf(const Problem &problem, const Dose &dose, const Vector &b) {
    long double m = dose.offset;
    for (int j = 0; j < problem.p; ++j)
        m += static_cast<long double>(dose.x[static_cast<std::size_t>(j)]) * b[j];
    return static_cast<double>(m);
}

bool admissible(const Problem &problem, const Vector &b) {
    if (!b.allFinite())
        return false;
    for (const Dose &dose : problem.doses) {
        const double m = meanOf(problem, dose, b);
        if (!(m > 0) || !std::isfinite(m))
            return false;
    }
    return true;
}

// ln(1 + r) - r/(1 + r), which the profile score holds N times: near r = 0 the
// two terms agree to their first order, so the series r²/2 - 2r³/3 + 3r⁴/4 -
// ... keeps the digits the difference would lose.
long double logMinusRatio(long double r) {
    if (r > 0.05L)
        return std::log1p(r) - r / (1 + r);
    long double sum = 0;
    long double power = -r;
    for (int n = 2; n < 60; ++n) {
        power *= -r;
        const long double term = power * (n - 1) / n;
        sum += term;
        if (std::fabs(term) <= 1e-20L * std::fabs(sum))
            break;
    }
    return sum;
}

// The part of the log-likelihood that depends on the coefficients, for a fixed
// theta: sum X ln m - (X + N theta) ln(theta + m).
long double coefficientLikelihood(const Problem &problem, double theta, const Vector &b) {
    long double total = 0;
    for (const Dose &dose : problem.doses) {
        const long double m = meanOf(problem, dose, b);
        total +=
            dose.aberrations * std::log(m) -
            (dose.aberrations + dose.cells * static_cast<long double>(theta)) * std::log(theta + m);
    }
    return total;
}

// The log-likelihood over all cells: sum over cells of ln Gamma(k + theta) -
// ln Gamma(theta) - ln k! + theta ln(theta/(theta + m)) + k ln(m/(theta + m)).
long double logLikelihood(const Problem &problem, double theta, const Vector &b) {
    long double total = 0;
    const long double t = theta;
    for (const Dose &dose : problem.doses) {
        const long double m = meanOf(problem, dose, b);
        for (std::size_t j = 0; j < dose.tails.size(); ++j)
            total += dose.tails[j] * std::log(t + static_cast<long double>(j));
        total += -dose.logFactorials + dose.aberrations * (std::log(m) - std::log(t + m)) -
                 dose.cells * t * std::log1p(m / t);
    }
    return total;
}

// The expected information sum N/V·x·x' at b: the IRLS weights W = N/V.
Matrix expectedInformation(const Problem &problem, double theta, const Vector &b) {
    Matrix information = Matrix::Zero(problem.p, problem.p);
    for (const Dose &dose : problem.doses) {
        const double m = meanOf(problem, dose, b);
        const double w = dose.cells / (m + m * m / theta);
        for (int i = 0; i < problem.p; ++i) {
            for (int j = 0; j < problem.p; ++j)
                information(i, j) +=
                    w * dose.x[static_cast<std::size_t>(i)] * dose.x[static_cast<std::size_t>(j)];
        }
    }
    return information;
}

std::optional<Vector> solved(const Matrix &m, const Vector &r) {
    const Eigen::LDLT<Matrix> ldlt(m);
    if (ldlt.info() != Eigen::Success || !ldlt.isPositive())
        return std::nullopt;
    Vector x = ldlt.solve(r);
    if (!x.allFinite())
        return std::nullopt;
    return x;
}

// The scoring step: b <- (A'WA)^-1 A'W (y - offset), y = X/N, W = N/V.
std::optional<Vector> scoringUpdate(const Problem &problem, double theta, const Vector &b) {
    Vector r = Vector::Zero(problem.p);
    for (const Dose &dose : problem.doses) {
        const double m = meanOf(problem, dose, b);
        const double w = dose.cells / (m + m * m / theta);
        const double y = dose.aberrations / dose.cells - dose.offset;
        for (int i = 0; i < problem.p; ++i)
            r[i] += w * dose.x[static_cast<std::size_t>(i)] * y;
    }
    return solved(expectedInformation(problem, theta, b), r);
}

// Newton's step b + H^-1·g with the score g = sum x (X - N m)/V and the
// observed information H = sum x·x' [X/m² - (X + N theta)/(theta + m)²];
// none where H is not positive definite.
std::optional<Vector> newtonUpdate(const Problem &problem, double theta, const Vector &b) {
    Matrix h = Matrix::Zero(problem.p, problem.p);
    Vector g = Vector::Zero(problem.p);
    for (const Dose &dose : problem.doses) {
        const double m = meanOf(problem, dose, b);
        const double v = m + m * m / theta;
        const double score = (dose.aberrations - dose.cells * m) / v;
        const double curvature =
            dose.aberrations / (m * m) -
            (dose.aberrations + dose.cells * theta) / ((theta + m) * (theta + m));
        for (int i = 0; i < problem.p; ++i) {
            g[i] += score * dose.x[static_cast<std::size_t>(i)];
            for (int j = 0; j < problem.p; ++j)
                h(i, j) += curvature * dose.x[static_cast<std::size_t>(i)] *
                           dose.x[static_cast<std::size_t>(j)];
        }
    }
    const std::optional<Vector> step = solved(h, g);
    if (!step)
        return std::nullopt;
    return Vector(b + *step);
}

bool negligibleStep(const Problem &problem, double theta, const Vector &step, const Vector &b) {
    const Eigen::LDLT<Matrix> ldlt(expectedInformation(problem, theta, b));
    const bool covariance = ldlt.info() == Eigen::Success && ldlt.isPositive();
    const Matrix inverse = covariance ? Matrix(ldlt.solve(Matrix::Identity(problem.p, problem.p)))
                                      : Matrix::Zero(problem.p, problem.p);
    for (int j = 0; j < problem.p; ++j) {
        double size = std::fabs(b[j]);
        if (inverse(j, j) > 0 && std::isfinite(inverse(j, j)))
            size = std::max(size, std::sqrt(inverse(j, j)));
        if (!(std::fabs(step[j]) <= StepTolerance * size))
            return false;
    }
    return true;
}

// The coefficients' maximum for a fixed theta, from b; none when no step
// keeps the means positive or the iteration does not end.
std::optional<Vector> fitAt(const Problem &problem, double theta, Vector b, int &halvings) {
    long double likelihood = coefficientLikelihood(problem, theta, b);
    for (int iteration = 0; iteration < MaxIterations; ++iteration) {
        std::optional<Vector> next;
        if (iteration >= ScoringIterations)
            next = newtonUpdate(problem, theta, b);
        if (!next || !admissible(problem, *next))
            next = scoringUpdate(problem, theta, b);
        if (!next)
            return std::nullopt;
        const Vector step = *next - b;
        bool accepted = false;
        for (int h = 0; h <= MaxHalvings && !accepted; ++h) {
            const Vector candidate = b + step / std::ldexp(1.0, h);
            if (admissible(problem, candidate)) {
                const long double candidateLikelihood =
                    coefficientLikelihood(problem, theta, candidate);
                if (candidateLikelihood >=
                    likelihood - LikelihoodNoise * (std::fabs(likelihood) + 0.1L)) {
                    const bool negligible =
                        negligibleStep(problem, theta, candidate - b, candidate);
                    b = candidate;
                    likelihood = candidateLikelihood;
                    accepted = true;
                    if (negligible) {
                        // The finishing step: quadratic convergence takes the
                        // last digits the stop leaves.
                        if (const auto last = newtonUpdate(problem, theta, b);
                            last && admissible(problem, *last))
                            b = *last;
                        return b;
                    }
                    continue;
                }
            }
            ++halvings;
        }
        // No step along the update gains likelihood: b is the maximum as far
        // as the arithmetic can tell.
        if (!accepted)
            return b;
    }
    return std::nullopt;
}

// The profile score for theta at the coefficients' maximum b(theta) (the
// envelope theorem makes the partial derivative the total one):
// U = sum over cells [sum_{j<k} 1/(theta + j) - ln(1 + m/theta) + (m - k)/(m + theta)],
// rewritten per dose as X·m/(theta (m + theta)) - sum_j j·T_j/(theta (theta + j))
// - N (ln(1 + r) - r/(1 + r)), r = m/theta, whose terms are all of the
// order of the result: the textbook form cancels to it from terms some
// theta/m times larger.
long double profileScore(const Problem &problem, double theta, const Vector &b) {
    const long double t = theta;
    long double total = 0;
    for (const Dose &dose : problem.doses) {
        const long double m = meanOf(problem, dose, b);
        long double tails = 0;
        for (std::size_t j = 1; j < dose.tails.size(); ++j)
            tails +=
                dose.tails[j] * static_cast<long double>(j) / (t + static_cast<long double>(j));
        total +=
            dose.aberrations * m / (t * (m + t)) - tails / t - dose.cells * logMinusRatio(m / t);
    }
    return total;
}

// Theta's observed information with the means held: sum over cells of
// sum_{j<k} 1/(theta + j)² - 1/theta + 2/(m + theta) - (k + theta)/(m + theta)²,
// per dose sum_j T_j (m - j)(2 theta + j + m) / ((theta + j)² (theta + m)²)
// - N m² / (theta (m + theta)²) without the cancellation.
long double thetaInformation(const Problem &problem, double theta, const Vector &b) {
    const long double t = theta;
    long double total = 0;
    for (const Dose &dose : problem.doses) {
        const long double m = meanOf(problem, dose, b);
        const long double tm = (t + m) * (t + m);
        for (std::size_t j = 0; j < dose.tails.size(); ++j) {
            const long double jj = static_cast<long double>(j);
            total += dose.tails[j] * (m - jj) * (2 * t + jj + m) / ((t + jj) * (t + jj) * tm);
        }
        total -= dose.cells * m * m / (t * tm);
    }
    return total;
}

std::string realText(double value) {
    return gFormatText(value, 6);
}

} // namespace

double overDispersionScore(std::span<const DosePoint> points, const CalibrationCurve &curve) {
    long double total = 0;
    for (const DosePoint &point : points) {
        const long double m = curveYield(curve, point.dose);
        for (std::size_t k = 0; k < point.distribution.size(); ++k) {
            const long double kk = static_cast<long double>(k);
            total += static_cast<long double>(point.distribution[k]) * ((kk - m) * (kk - m) - kk);
        }
    }
    return static_cast<double>(total);
}

Expected<FitResult, FitError> fitNegativeBinomial(std::span<const DosePoint> points,
                                                  const FitOptions &options,
                                                  const FitResult &poisson) {
    Problem problem;
    for (const Coefficient c : {CoefficientC, CoefficientAlpha, CoefficientBeta}) {
        if (c == CoefficientC && options.fixedBackground)
            continue;
        if (c == CoefficientBeta && options.model == Model::Linear)
            continue;
        problem.coefficient[static_cast<std::size_t>(problem.p++)] = c;
    }
    const double background = options.fixedBackground.value_or(0);
    long double weightedSquares = 0;
    for (const DosePoint &point : points) {
        // A dose 0 under a background fixed at 0 has m = 0 whatever the
        // coefficients: its cells, none with an aberration (the Poisson fit
        // checked), have probability 1 and tell nothing.
        if (options.fixedBackground && background == 0 && point.dose == 0)
            continue;
        Dose dose;
        const std::array<double, CoefficientCount> basis{1, point.dose, point.dose * point.dose};
        for (int j = 0; j < problem.p; ++j)
            dose.x[static_cast<std::size_t>(j)] =
                basis[static_cast<std::size_t>(problem.coefficient[static_cast<std::size_t>(j)])];
        dose.offset = background;
        dose.cells = static_cast<double>(point.cells);
        dose.aberrations = static_cast<double>(point.aberrations);
        std::size_t last = point.distribution.size();
        while (last > 0 && point.distribution[last - 1] == 0)
            --last;
        // T_j for j < k_max, summed from the top.
        dose.tails.assign(last > 0 ? last - 1 : 0, 0);
        long double above = 0;
        for (std::size_t k = last; k-- > 1;) {
            above += static_cast<long double>(point.distribution[k]);
            dose.tails[k - 1] = static_cast<double>(above);
            dose.logFactorials +=
                static_cast<double>(static_cast<long double>(point.distribution[k]) *
                                    std::lgamma(static_cast<long double>(k) + 1));
        }
        const long double m = curveYield(poisson.curve, point.dose);
        weightedSquares += static_cast<long double>(point.cells) * m * m;
        problem.doses.push_back(std::move(dose));
    }

    const double s0 = overDispersionScore(points, poisson.curve);
    if (!(s0 > 0)) {
        FitError error{"the cells' counts are not over-dispersed about the Poisson curve "
                       "(S0 = sum of (k - m)^2 - k over the cells = " +
                           realText(s0) +
                           ", not above 0): the negative-binomial likelihood is largest as "
                           "theta grows without bound, which is the Poisson fit",
                       std::nullopt};
        error.notOverDispersed = true;
        return error;
    }

    Vector b(problem.p);
    for (int j = 0; j < problem.p; ++j)
        b[j] = poisson.curve.coefficients[static_cast<std::size_t>(
            problem.coefficient[static_cast<std::size_t>(j)])];
    int halvings = 0;
    int evaluations = 0;
    bool failed = false;
    // U in ln theta, with the coefficients at their maximum for that theta,
    // each fit starting where the last one ended.
    const auto score = [&](double logTheta) -> double {
        ++evaluations;
        const double theta = std::exp(logTheta);
        if (failed || !std::isfinite(theta))
            return failed = true, 0.0;
        const std::optional<Vector> at = fitAt(problem, theta, b, halvings);
        if (!at)
            return failed = true, 0.0;
        b = *at;
        const double u = static_cast<double>(profileScore(problem, theta, b));
        if (!std::isfinite(u))
            return failed = true, 0.0;
        return u;
    };
    const auto noMaximum = [] {
        return FitError{"the negative-binomial fit found no maximum of the likelihood; the "
                        "Poisson or quasi-Poisson family may fit these counts",
                        std::nullopt};
    };

    // The moment estimate: S0 is about sum N·m²/theta.
    double low = std::log(static_cast<double>(weightedSquares) / s0);
    if (!std::isfinite(low))
        low = 0;
    double lowScore = score(low);
    double high = low;
    double highScore = lowScore;
    // U > 0 below the root and < 0 above it.
    for (int step = 0; step < BracketSteps && !failed && highScore > 0; ++step) {
        low = high;
        lowScore = highScore;
        high += 1;
        highScore = score(high);
    }
    for (int step = 0; step < BracketSteps && !failed && lowScore < 0; ++step) {
        high = low;
        highScore = lowScore;
        low -= 1;
        lowScore = score(low);
    }
    if (failed || highScore > 0 || lowScore < 0)
        return noMaximum();

    double logTheta = low;
    if (lowScore == 0) {
        logTheta = low;
    } else if (highScore == 0) {
        logTheta = high;
    } else {
        std::uintmax_t iterations = 200;
        try {
            const auto [a, c] = boost::math::tools::toms748_solve(
                score, low, high, lowScore, highScore,
                [](double x, double y) { return std::fabs(x - y) <= LogThetaTolerance; },
                iterations);
            logTheta = (a + c) / 2;
        } catch (const std::exception &) {
            // Boost's evaluation errors: a bracket the arithmetic lost.
            return noMaximum();
        }
        if (failed)
            return noMaximum();
    }
    const double theta = std::exp(logTheta);
    const std::optional<Vector> fitted = fitAt(problem, theta, b, halvings);
    if (!fitted)
        return noMaximum();
    b = *fitted;

    std::vector<std::string> negative;
    bool negativeBeta = false;
    for (int j = 0; j < problem.p; ++j) {
        if (b[j] < 0) {
            const auto c =
                static_cast<Coefficient>(problem.coefficient[static_cast<std::size_t>(j)]);
            negative.push_back(std::string(nameOf(c)) + " = " + realText(b[j]));
            negativeBeta = negativeBeta || c == CoefficientBeta;
        }
    }
    if (!negative.empty()) {
        std::string names;
        for (std::size_t i = 0; i < negative.size(); ++i)
            names += (i == 0 ? "" : i + 1 == negative.size() ? " and " : ", ") + negative[i];
        return FitError{"the best negative-binomial curve has a negative coefficient (" + names +
                            "): no dose can be read off a curve that does not rise with the "
                            "dose" +
                            (negativeBeta ? "; try the linear model" : ""),
                        std::nullopt};
    }

    const Eigen::LDLT<Matrix> ldlt(expectedInformation(problem, theta, b));
    if (ldlt.info() != Eigen::Success || !ldlt.isPositive())
        return FitError{"the coefficients cannot be told apart at these doses", std::nullopt};
    Matrix inverse = ldlt.solve(Matrix::Identity(problem.p, problem.p));
    inverse = (inverse + inverse.transpose()) / 2;
    if (!inverse.allFinite())
        return FitError{"the coefficients cannot be told apart at these doses", std::nullopt};

    FitResult result;
    CalibrationCurve &curve = result.curve;
    curve.assay = options.assay;
    curve.model = options.model;
    curve.family = Family::NegativeBinomial;
    curve.coefficients = {background, 0, 0};
    curve.fitted = {false, false, false};
    Covariance covariance{};
    for (int i = 0; i < problem.p; ++i) {
        const auto c = static_cast<std::size_t>(problem.coefficient[static_cast<std::size_t>(i)]);
        curve.coefficients[c] = b[i];
        curve.fitted[c] = true;
        curve.standardErrors[c] = std::sqrt(inverse(i, i));
        for (int j = 0; j < problem.p; ++j)
            covariance[c]
                      [static_cast<std::size_t>(problem.coefficient[static_cast<std::size_t>(j)])] =
                          inverse(i, j);
    }
    curve.covariance = covariance;
    curve.theta = theta;
    if (const long double information = thetaInformation(problem, theta, b); information > 0)
        curve.thetaStandardError = static_cast<double>(1 / std::sqrt(information));
    const long double logL = logLikelihood(problem, theta, b);
    curve.logLikelihood = static_cast<double>(logL);
    curve.aic = static_cast<double>(-2 * logL + 2 * (problem.p + 1));
    curve.df = poisson.curve.df;
    curve.points = poisson.curve.points;
    long double poissonPearson = 0;
    for (CurvePoint &point : curve.points) {
        point.fittedYield = curveYield(curve, point.dose);
        if (*point.fittedYield > 0) {
            const long double mu = static_cast<long double>(*point.cells) * *point.fittedYield;
            const long double residual = static_cast<long double>(*point.aberrations) - mu;
            poissonPearson += residual * residual / mu;
        }
    }
    if (curve.df && *curve.df > 0)
        curve.dispersion =
            static_cast<double>(poissonPearson / static_cast<long double>(*curve.df));
    for (int i = 0; i < problem.p; ++i) {
        const auto c = static_cast<std::size_t>(problem.coefficient[static_cast<std::size_t>(i)]);
        if (!(*curve.standardErrors[c] > 0) || !std::isfinite(*curve.standardErrors[c]))
            return FitError{"the standard error of " +
                                std::string(nameOf(static_cast<Coefficient>(c))) +
                                " comes out as " + realText(*curve.standardErrors[c]) +
                                ": the information matrix is singular",
                            std::nullopt};
    }
    if (auto reason = unusableCurveReason(curve))
        return FitError{"the fitted curve cannot be used: " + *reason, std::nullopt};

    result.pearsonChiSquare = negativeBinomialPearson(curve).value_or(0);
    result.pValue = curve.df ? pearsonPValue(result.pearsonChiSquare, *curve.df).value_or(0) : 0;
    result.iterations = evaluations;
    result.halvings = halvings;
    return result;
}

} // namespace karvela
