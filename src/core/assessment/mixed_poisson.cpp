// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/mixed_poisson.h"

#include "core/statistics/boost_roots.h"
#include "core/text/number_text.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace karvela {

namespace {

constexpr double Z95 = 1.96;

using Vector3 = Eigen::Matrix<double, 3, 1>;
using Matrix3 = Eigen::Matrix<double, 3, 3>;

const std::string NotDefined = "the mixed Poisson estimate is not defined: ";

std::string tooExtreme() {
    return NotDefined + "the counts are too extreme for the model to be computed";
}

// The counts with the sums every step needs.
struct Counts {
    const std::vector<std::int64_t> &c;
    double n = 0;  // N
    double x = 0;  // sum k C_k
    double x2 = 0; // sum k² C_k
};

Counts countsOf(const std::vector<std::int64_t> &distribution) {
    Counts counts{distribution};
    for (std::size_t k = 0; k < distribution.size(); ++k) {
        const double ck = static_cast<double>(distribution[k]);
        const double kd = static_cast<double>(k);
        counts.n += ck;
        counts.x += kd * ck;
        counts.x2 += kd * kd * ck;
    }
    return counts;
}

// Pois(k; l) for k = 0..size-1, by the recurrence: the cases hold a few
// columns, and one exp per yield keeps an iteration cheap.
void poissonTerms(double l, std::vector<double> &out) {
    double p = std::exp(-l);
    for (std::size_t k = 0; k < out.size(); ++k) {
        out[k] = p;
        p *= l / static_cast<double>(k + 1);
    }
}

struct Point {
    double w = 0;
    double l1 = 0;
    double l2 = 0;
};

bool inside(const Point &p) {
    return p.w > 0 && p.w < 1 && p.l1 > 0 && p.l2 > 0 && std::isfinite(p.l1) && std::isfinite(p.l2);
}

// The log-likelihood with its gradient and Hessian over (w, l1, l2). The
// derivatives of Pois(k; l) in l are differences of neighbouring terms, finite
// at l = 0, so no division by l enters.
class Likelihood {
public:
    explicit Likelihood(const Counts &counts)
        : m_counts(counts), m_p1(counts.c.size()), m_p2(counts.c.size()) {}

    double value(const Point &p) {
        poissonTerms(p.l1, m_p1);
        poissonTerms(p.l2, m_p2);
        double sum = 0;
        for (std::size_t k = 0; k < m_p1.size(); ++k) {
            if (m_counts.c[k] != 0)
                sum += static_cast<double>(m_counts.c[k]) *
                       std::log(p.w * m_p1[k] + (1 - p.w) * m_p2[k]);
        }
        return sum;
    }

    double withDerivatives(const Point &p, Vector3 &gradient, Matrix3 &hessian) {
        poissonTerms(p.l1, m_p1);
        poissonTerms(p.l2, m_p2);
        gradient.setZero();
        hessian.setZero();
        double sum = 0;
        const double w = p.w;
        for (std::size_t k = 0; k < m_p1.size(); ++k) {
            if (m_counts.c[k] == 0)
                continue;
            const double ck = static_cast<double>(m_counts.c[k]);
            const double a1 = k >= 1 ? m_p1[k - 1] : 0;
            const double b1 = k >= 2 ? m_p1[k - 2] : 0;
            const double a2 = k >= 1 ? m_p2[k - 1] : 0;
            const double b2 = k >= 2 ? m_p2[k - 2] : 0;
            const double d1 = a1 - m_p1[k];
            const double d2 = a2 - m_p2[k];
            const double dd1 = b1 - 2 * a1 + m_p1[k];
            const double dd2 = b2 - 2 * a2 + m_p2[k];
            const double prob = w * m_p1[k] + (1 - w) * m_p2[k];
            sum += ck * std::log(prob);
            const Vector3 pt(m_p1[k] - m_p2[k], w * d1, (1 - w) * d2);
            Matrix3 pts;
            pts << 0, d1, -d2, d1, w * dd1, 0, -d2, 0, (1 - w) * dd2;
            gradient += ck / prob * pt;
            hessian += ck / prob * pts - ck / (prob * prob) * pt * pt.transpose();
        }
        return sum;
    }

    // One EM step: the cells' posterior weights of component 1, then the
    // weighted means.
    Point emStep(const Point &p) {
        poissonTerms(p.l1, m_p1);
        poissonTerms(p.l2, m_p2);
        double s1 = 0;
        double k1 = 0;
        double k2 = 0;
        for (std::size_t k = 0; k < m_p1.size(); ++k) {
            if (m_counts.c[k] == 0)
                continue;
            const double ck = static_cast<double>(m_counts.c[k]);
            const double one = p.w * m_p1[k];
            const double t = one / (one + (1 - p.w) * m_p2[k]);
            s1 += ck * t;
            k1 += static_cast<double>(k) * ck * t;
            k2 += static_cast<double>(k) * ck * (1 - t);
        }
        return {s1 / m_counts.n, k1 / s1, k2 / (m_counts.n - s1)};
    }

private:
    const Counts &m_counts;
    std::vector<double> m_p1;
    std::vector<double> m_p2;
};

struct Stationary {
    Point point;
    double logLikelihood;
    Matrix3 hessian;
};

Vector3 asVector(const Point &p) {
    return {p.w, p.l1, p.l2};
}

Point asPoint(const Vector3 &v) {
    return {v[0], v[1], v[2]};
}

// Two EM steps extrapolated along their path (Varadhan and Roland's SQUAREM),
// kept only when the likelihood still rises: on the flat ridges of barely
// over-dispersed counts plain EM needs tens of thousands of steps. None when
// EM itself leaves the interior.
std::optional<Point> acceleratedEmStep(Likelihood &likelihood, const Point &p) {
    const Point p1 = likelihood.emStep(p);
    if (!inside(p1))
        return std::nullopt;
    const Point p2 = likelihood.emStep(p1);
    if (!inside(p2))
        return std::nullopt;
    const Vector3 r = asVector(p1) - asVector(p);
    const Vector3 v = asVector(p2) - asVector(p1) - r;
    if (!(v.norm() > 0))
        return p2;
    const double a = std::min(-r.norm() / v.norm(), -1.0);
    const Point jumped = asPoint(asVector(p) - 2 * a * r + a * a * v);
    if (!inside(jumped))
        return p2;
    const Point settled = likelihood.emStep(jumped);
    if (!inside(settled) || !(likelihood.value(settled) >= likelihood.value(p2)))
        return p2;
    return settled;
}

// Newton's steps wherever the likelihood is concave, halved while they leave
// the model or lower the likelihood, and EM's where it is not: EM always
// climbs but creeps to the maximum linearly, Newton's steps land on it to the
// last digit once near. None when the run leaves the interior or does not
// settle.
std::optional<Stationary> climb(Likelihood &likelihood, Point p) {
    constexpr int Steps = 2000;
    Vector3 gradient;
    Matrix3 hessian;
    for (int i = 0; i < Steps; ++i) {
        const double current = likelihood.withDerivatives(p, gradient, hessian);
        if (!std::isfinite(current))
            return std::nullopt;
        const Eigen::LLT<Matrix3> concave(-hessian);
        if (concave.info() == Eigen::Success) {
            const Vector3 step = concave.solve(gradient);
            // Below 1e-13 of every value the step is rounding; the one taken
            // after it lands on the maximum.
            const bool settled = std::fabs(step[0]) <= 1e-13 * p.w &&
                                 std::fabs(step[1]) <= 1e-13 * p.l1 &&
                                 std::fabs(step[2]) <= 1e-13 * p.l2;
            double scale = 1;
            bool taken = false;
            for (int halving = 0; halving < 30 && !taken && step.allFinite();
                 ++halving, scale /= 2) {
                const Point next{p.w + scale * step[0], p.l1 + scale * step[1],
                                 p.l2 + scale * step[2]};
                if (inside(next) &&
                    likelihood.value(next) >= current - 1e-13 * std::fabs(current)) {
                    p = next;
                    taken = true;
                }
            }
            if (taken && settled) {
                const double value = likelihood.withDerivatives(p, gradient, hessian);
                return Stationary{p, value, hessian};
            }
            if (taken)
                continue;
        }
        const std::optional<Point> next = acceleratedEmStep(likelihood, p);
        if (!next)
            return std::nullopt;
        p = *next;
    }
    return std::nullopt;
}

// Dolphin's zero-inflated Poisson fit: lambda / (1 - e^-lambda) = X / (N - C0),
// f = X / (lambda N). None when f would pass 1: fewer cells are then free of
// aberrations than one Poisson count leaves, and no unexposed part explains
// that.
struct DolphinFit {
    double lambda;
    double f;
};

std::optional<DolphinFit> dolphinFit(const Counts &counts) {
    const double ratio = counts.x / (counts.n - static_cast<double>(counts.c[0]));
    const auto gap = [ratio](double lambda) {
        return (lambda == 0 ? 1.0 : lambda / -std::expm1(-lambda)) - ratio;
    };
    // lambda < lambda/(1 - e^-lambda) <= lambda + 1 brackets the root.
    std::uintmax_t iterations = 200;
    const auto [lo, hi] = boost::math::tools::toms748_solve(
        gap, std::max(ratio - 1.0, 0.0), ratio, boost::math::tools::eps_tolerance<double>(52),
        iterations);
    const double lambda = lo + (hi - lo) / 2;
    const double f = counts.x / (lambda * counts.n);
    if (!(lambda > 0) || !(f > 0) || !(f < 1))
        return std::nullopt;
    return DolphinFit{lambda, f};
}

double dolphinLogLikelihood(const Counts &counts, const DolphinFit &fit) {
    std::vector<double> p(counts.c.size());
    poissonTerms(fit.lambda, p);
    double sum = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        if (counts.c[k] != 0)
            sum += static_cast<double>(counts.c[k]) *
                   std::log(fit.f * p[k] + (k == 0 ? 1 - fit.f : 0.0));
    }
    return sum;
}

double poissonLogLikelihood(const Counts &counts) {
    std::vector<double> p(counts.c.size());
    const double y = counts.x / counts.n;
    poissonTerms(y, p);
    double sum = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        if (counts.c[k] != 0)
            sum += static_cast<double>(counts.c[k]) * std::log(p[k]);
    }
    return sum;
}

Expected<MixedPoissonFit, std::string> fit(const std::vector<std::int64_t> &distribution) {
    std::int64_t multiple = 0;
    for (std::size_t k = 2; k < distribution.size(); ++k)
        multiple += distribution[k];
    if (multiple == 0)
        return NotDefined + "no cell carries two or more aberrations";

    const Counts counts = countsOf(distribution);
    const double y = counts.x / counts.n;
    // The variance as the likelihood sees it, over N: a mixture of two
    // Poisson counts always has a variance above its mean.
    const double variance = counts.x2 / counts.n - y * y;
    if (!(variance > y))
        return NotDefined + "the cells are not over-dispersed (variance " +
               gFormatText(variance, 6) + " <= yield " + gFormatText(y, 6) +
               "), so a single Poisson count fits them best";

    // At Dolphin's fit the likelihood falls as l2 leaves 0 when there are no
    // more cells with one aberration than that fit expects: the maximum is
    // then Dolphin's, and the partial-body estimate the answer.
    const std::optional<DolphinFit> dolphin = dolphinFit(counts);
    const double ones = distribution.size() > 1 ? static_cast<double>(distribution[1]) : 0.0;
    if (dolphin) {
        const double expected =
            counts.n * dolphin->f * dolphin->lambda * std::exp(-dolphin->lambda);
        if (ones <= expected)
            return NotDefined + "the maximum is at l2 = 0 (C1 = " +
                   integerText(static_cast<std::int64_t>(ones)) +
                   " <= " + fixedText(expected, 1, '.') +
                   " expected by Dolphin's fit), a partial-body exposure: take the partial-body "
                   "estimate";
    }

    // The likelihood of a mixture has several stationary points; starts
    // spread over w and over the share of the yield the lower part carries
    // find the highest of them.
    Likelihood likelihood(counts);
    std::optional<Stationary> best;
    for (const double w : {0.2, 0.5, 0.8}) {
        for (const double share : {0.05, 0.3, 0.6}) {
            const double l2 = share * y;
            const Point start{w, (y - (1 - w) * l2) / w, l2};
            std::optional<Stationary> found = climb(likelihood, start);
            if (found && (!best || found->logLikelihood > best->logLikelihood))
                best = found;
        }
    }
    const double boundary =
        std::max(poissonLogLikelihood(counts), dolphin ? dolphinLogLikelihood(counts, *dolphin)
                                                       : -std::numeric_limits<double>::infinity());
    if (!best ||
        std::fabs(best->point.l1 - best->point.l2) <=
            1e-9 * std::max(best->point.l1, best->point.l2) ||
        !(best->logLikelihood > boundary + 1e-10 * std::fabs(boundary)))
        return NotDefined + "the likelihood is highest on the boundary of the model, at one "
                            "Poisson count or at Dolphin's partial-body fit, not at a mixture "
                            "of two yields";

    Point p = best->point;
    Matrix3 information = -best->hessian;
    if (p.l1 < p.l2) {
        // Component 1 is the part with the higher dose.
        p = {1 - p.w, p.l2, p.l1};
        Matrix3 swap;
        swap << -1, 0, 0, 0, 0, 1, 0, 1, 0;
        information = swap * information * swap.transpose();
    }
    const Eigen::LLT<Matrix3> cholesky(information);
    const Matrix3 inverse = cholesky.solve(Matrix3::Identity());
    if (cholesky.info() != Eigen::Success || !information.allFinite() || !inverse.allFinite() ||
        !(inverse(0, 0) > 0 && inverse(1, 1) > 0 && inverse(2, 2) > 0))
        return NotDefined + "the observed information at the maximum is not positive definite, "
                            "so the fit has no covariance";

    MixedPoissonFit out;
    out.w = p.w;
    out.l1 = p.l1;
    out.l2 = p.l2;
    out.logLikelihood = best->logLikelihood;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out.covariance[i][j] = inverse(i, j);
    }
    return out;
}

// Negatives are 0; a NaN stays one, for the final check to refuse.
double clampedAtZero(double v) {
    if (std::isnan(v))
        return v;
    return v > 0 ? v : 0.0;
}

Bounds yieldBounds(double l, double variance) {
    const double sd = std::sqrt(variance);
    return {clampedAtZero(l - Z95 * sd), l, clampedAtZero(l + Z95 * sd)};
}

// D_j with its delta limits, or why it has none: l_j and D_j name them in
// the note.
Bounds doseBounds(const ExposureCurve &curve, double yield, long double variance,
                  const char *yieldName, const char *doseName, std::optional<std::string> &note) {
    const auto add = [&note](const std::string &why) { note = note ? *note + "; " + why : why; };
    if (!(yield > curve.c)) {
        add(std::string(yieldName) + " is not above the curve's background C: " + doseName +
            " and its lower limit are 0, and the delta method has no upper limit for it nor for "
            "the fraction irradiated");
        return {0.0, 0.0, std::nullopt};
    }
    const double dose = curve.doseAt(yield);
    if (!std::isfinite(variance) || !(variance > 0)) {
        add(std::string("the variance of ") + doseName +
            " is not a positive number (the curve, its covariance or the counts are too extreme "
            "for it), so the delta method has no limits for it nor for the fraction irradiated");
        return {std::nullopt, dose, std::nullopt};
    }
    const double sd = static_cast<double>(std::sqrt(variance));
    return {clampedAtZero(dose - Z95 * sd), dose, clampedAtZero(dose + Z95 * sd)};
}

Expected<MixedPoissonEstimate, std::string>
estimate(const ExposureCurve &curve, const DosePoint &counts, const GenomeScale &scale, double d0) {
    if (!std::isfinite(d0) || !(d0 > 0))
        return std::string("the mixed Poisson estimate needs a positive D0 in Gy");
    if (counts.distribution.empty())
        return std::string("the mixed Poisson estimate needs the cells with 0, 1, 2, ... "
                           "aberrations (columns C0, C1, ...), not the totals alone");
    auto fitted = fit(counts.distribution);
    if (!fitted)
        return fitted.error();
    const MixedPoissonFit &m = *fitted;

    // The yields to the genome, less the background, as Dolphin's lambda.
    const double k = scale.k;
    const double n = static_cast<double>(counts.cells);
    const double background = scale.backgroundCount * k / n;
    const double l1 = std::max(m.l1 * k - background, 0.0);
    const double l2 = std::max(m.l2 * k - background, 0.0);
    MixedPoissonEstimate e;
    e.fractionOfCells = m.w;
    e.logLikelihood = m.logLikelihood;
    e.covariance = m.covariance;
    for (int i = 1; i < 3; ++i) {
        e.covariance[0][i] *= k;
        e.covariance[i][0] *= k;
        for (int j = 1; j < 3; ++j)
            e.covariance[i][j] *= k * k;
    }
    const double var1 = e.covariance[1][1];
    const double var2 = e.covariance[2][2];
    e.yield1 = yieldBounds(l1, var1);
    e.yield2 = yieldBounds(l2, var2);

    const std::array<long double, 4> h1 = curve.doseGradient(l1);
    const std::array<long double, 4> h2 = curve.doseGradient(l2);
    e.dose1 = doseBounds(curve, l1, curve.doseVarianceAt(h1, var1), "l1", "D1", e.note);
    e.dose2 = doseBounds(curve, l2, curve.doseVarianceAt(h2, var2), "l2", "D2", e.note);

    // logit F1 = logit w + (D1 - D2)/D0: the curve enters D1 and D2 together,
    // and w is strongly correlated with both yields, so the variance is taken
    // over (C, alpha, beta, w, l1, l2) whole.
    const double d1 = *e.dose1.value;
    const double d2 = *e.dose2.value;
    const double w = m.w;
    // D1 >= D2, so the survival term stays within (0, 1] however high D1.
    const double fraction = w / (w + (1 - w) * std::exp(-(d1 - d2) / d0));
    e.fractionIrradiated.value = std::clamp(fraction, 0.0, 1.0);
    if (e.dose1.upper && e.dose2.upper) {
        const long double spread = fraction * (1 - fraction);
        std::array<long double, 6> g{};
        for (int i = 0; i < 3; ++i)
            g[i] = spread * (h1[i] - h2[i]) / d0;
        g[3] = spread / (w * (1 - w));
        g[4] = spread * h1[3] / d0;
        g[5] = -spread * h2[3] / d0;
        long double variance = 0;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (curve.covariance[i][j] != 0)
                    variance += g[i] * curve.covariance[i][j] * g[j];
                variance += g[3 + i] * e.covariance[i][j] * g[3 + j];
            }
        }
        if (!std::isfinite(variance) || variance < 0) {
            const std::string why = "the variance of the fraction irradiated is not a number (the "
                                    "counts are too extreme for it), so it has no limits here";
            e.note = e.note ? *e.note + "; " + why : why;
        } else {
            const double sd = static_cast<double>(std::sqrt(variance));
            e.fractionIrradiated.lower = std::clamp(fraction - Z95 * sd, 0.0, 1.0);
            e.fractionIrradiated.upper = std::clamp(fraction + Z95 * sd, 0.0, 1.0);
        }
    }

    if (!std::isfinite(e.fractionOfCells))
        return tooExtreme();
    for (const Bounds *b : {&e.yield1, &e.yield2, &e.dose1, &e.dose2, &e.fractionIrradiated}) {
        for (const std::optional<double> &part : {b->lower, b->value, b->upper}) {
            if (part && !std::isfinite(*part))
                return tooExtreme();
        }
    }
    return e;
}

} // namespace

Expected<MixedPoissonFit, std::string>
fitMixedPoisson(const std::vector<std::int64_t> &distribution) {
    try {
        return fit(distribution);
    } catch (const std::exception &) {
        return tooExtreme();
    }
}

Expected<MixedPoissonEstimate, std::string> estimateMixedPoisson(const ExposureCurve &curve,
                                                                 const DosePoint &counts,
                                                                 const GenomeScale &scale,
                                                                 double d0) {
    try {
        return estimate(curve, counts, scale, d0);
    } catch (const std::exception &) {
        return tooExtreme();
    }
}

} // namespace karvela
