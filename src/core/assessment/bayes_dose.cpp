// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/bayes_dose.h"

#include "core/statistics/boost_quadrature.h"
#include "core/statistics/boost_roots.h"

#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/minima.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karvela {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The density is integrated where it is above e^-80 of its maximum: what lies
// beyond weighs less than 1e-34 of the whole, far below any digit shown.
constexpr double RegionDepth = 80;
constexpr double HpdMass = 0.95;
// Kronrod less Gauss, which overstates the error of a smooth panel by orders
// of magnitude: the results are good to far better than 1e-10.
constexpr double RelativeTolerance = 1e-10;
constexpr std::size_t MaxPanelsPerSegment = 200;
// Where the region ends matters to nothing shown; an interval's end is good to
// 1e-11 of itself, far below its digits, and smooth in the level for the
// solver that looks for it.
constexpr int RegionBits = 24;
constexpr int EndBits = 36;

const std::string TooExtreme =
    "the counts or the curve are too extreme for the posterior density to be computed";

// Stirling's series of ln Gamma(z) less its leading terms; to 1e-11 from z = 8.
double stirlingCorrection(double z) {
    const double w = 1 / (z * z);
    return (1.0 / 12 - w * (1.0 / 360 - w * (1.0 / 1260 - w * (1.0 / 1680)))) / z;
}

// sum_{j<X} ln(1 + j/r) = ln Gamma(r + X) - ln Gamma(r) - X ln r. For a large r
// (a small s²) the difference of ln Gamma cancels to nothing, so it is taken
// from Stirling's series, where only the exact -X is subtracted.
double logRisingRatio(double r, std::int64_t aberrations) {
    if (aberrations <= 16) {
        double sum = 0;
        for (std::int64_t j = 1; j < aberrations; ++j)
            sum += std::log1p(static_cast<double>(j) / r);
        return sum;
    }
    const double x = static_cast<double>(aberrations);
    if (r >= 8)
        return (r + x - 0.5) * std::log1p(x / r) - x + stirlingCorrection(r + x) -
               stirlingCorrection(r);
    return boost::math::lgamma(r + x) - boost::math::lgamma(r) - x * std::log(r);
}

// ln P(X | D) less ln X!, which the posterior does not need.
class Likelihood {
public:
    Likelihood(const ExposureCurve &curve, std::int64_t cells, std::int64_t aberrations)
        : m_curve(curve), m_n(static_cast<double>(cells)), m_x(static_cast<double>(aberrations)),
          m_aberrations(aberrations) {}

    double operator()(double dose) const {
        const double f = m_curve.yieldAt(dose);
        if (!(f > 0))
            return m_aberrations == 0 ? 0.0 : -Infinity;
        const double xLogMean = m_aberrations == 0 ? 0.0 : m_x * std::log(m_n * f);
        const double s2 = m_curve.yieldVarianceAt(dose);
        // s²/f² in two steps, so that a tiny yield does not take f² to 0.
        const double q = s2 / f / f;
        if (!(q > 0) || !std::isfinite(q))
            return xLogMean - m_n * f;
        const double r = 1 / q;
        return xLogMean - (r + m_x) * std::log1p(m_n * s2 / f) + logRisingRatio(r, m_aberrations);
    }

private:
    const ExposureCurve &m_curve;
    double m_n;
    double m_x;
    std::int64_t m_aberrations;
};

bool hasCovariance(const ExposureCurve &curve) {
    for (const auto &row : curve.covariance)
        for (const double v : row)
            if (v != 0)
                return true;
    return false;
}

// The log posterior density up to its constant, -inf outside the prior's
// support.
class Posterior {
public:
    Posterior(const ExposureCurve &curve, std::int64_t cells, std::int64_t aberrations,
              const BayesPrior &prior)
        : m_likelihood(curve, cells, aberrations), m_prior(prior),
          m_low(prior.kind == BayesPrior::Kind::Uniform ? prior.low : 0),
          m_high(prior.kind == BayesPrior::Kind::Uniform ? prior.high : Infinity) {}

    double low() const { return m_low; }
    double high() const { return m_high; }
    bool bounded() const { return std::isfinite(m_high); }

    double operator()(double dose) const {
        if (!(dose >= m_low && dose <= m_high))
            return -Infinity;
        return m_likelihood(dose) + logPrior(dose);
    }

private:
    double logPrior(double dose) const {
        if (m_prior.kind == BayesPrior::Kind::Uniform)
            return 0;
        // shape = 1 is the exponential prior, finite at 0, where (shape - 1)·ln 0
        // would be 0·-inf.
        const double power = m_prior.shape == 1 ? 0.0 : (m_prior.shape - 1) * std::log(dose);
        return power - m_prior.rate * dose;
    }

    Likelihood m_likelihood;
    BayesPrior m_prior;
    double m_low;
    double m_high;
};

// A dose with the log density there, less the maximum once it is known.
struct Probe {
    double dose;
    double logDensity;
};

// Where log p falls through the level between a and b, log p(a) < level <=
// log p(b) or the other way round. An end may be -inf (outside the support,
// or a density of 0 there): it is bisected until it is not, as an interpolating
// solver cannot step from an infinite value.
template <typename F> double crossing(const F &logp, Probe a, Probe b, double level, int bits) {
    for (int i = 0; i < 200 && (!std::isfinite(a.logDensity) || !std::isfinite(b.logDensity));
         ++i) {
        const double mid = a.dose + (b.dose - a.dose) / 2;
        const double value = logp(mid);
        if ((value < level) == (a.logDensity < level))
            a = {mid, value};
        else
            b = {mid, value};
        if (a.dose == b.dose)
            return a.dose;
    }
    if (!std::isfinite(a.logDensity) || !std::isfinite(b.logDensity))
        return a.dose + (b.dose - a.dose) / 2;
    const auto gap = [&logp, level](double dose) { return logp(dose) - level; };
    const double ga = a.logDensity - level;
    const double gb = b.logDensity - level;
    if (ga == 0)
        return a.dose;
    if (gb == 0)
        return b.dose;
    std::uintmax_t iterations = 100;
    const double lo = std::min(a.dose, b.dose);
    const double hi = std::max(a.dose, b.dose);
    const auto [x0, x1] = boost::math::tools::toms748_solve(
        gap, lo, hi, lo == a.dose ? ga : gb, lo == a.dose ? gb : ga,
        boost::math::tools::eps_tolerance<double>(bits), iterations);
    return x0 + (x1 - x0) / 2;
}

// One Gauss-Kronrod panel of the density and its first two moments about the
// mode, with Kronrod less Gauss as each one's error.
struct Panel {
    double a = 0;
    double b = 0;
    std::array<double, 3> value{};
    std::array<double, 3> error{};
};

using Kronrod = boost::math::quadrature::gauss_kronrod<double, 21>;
using Gauss = boost::math::quadrature::gauss<double, 10>;

template <typename F> Panel integratePanel(const F &density, double mode, double a, double b) {
    const auto &x = Kronrod::abscissa();
    const auto &wk = Kronrod::weights();
    const auto &wg = Gauss::weights();
    const double centre = a + (b - a) / 2;
    const double half = (b - a) / 2;
    std::array<double, 3> k{};
    std::array<double, 3> g{};
    const auto add = [&](double dose, double kWeight, double gWeight) {
        const double p = density(dose);
        const double t = dose - mode;
        const std::array<double, 3> m{p, p * t, p * t * t};
        for (int i = 0; i < 3; ++i) {
            k[i] += kWeight * m[i];
            g[i] += gWeight * m[i];
        }
    };
    // The odd abscissae of the 21-point rule are the 10-point Gauss rule's.
    add(centre, wk[0], 0);
    for (std::size_t i = 1; i < x.size(); ++i) {
        const double gWeight = i % 2 == 1 ? wg[(i - 1) / 2] : 0;
        add(centre - half * x[i], wk[i], gWeight);
        add(centre + half * x[i], wk[i], gWeight);
    }
    Panel panel{a, b, {}, {}};
    for (int i = 0; i < 3; ++i) {
        panel.value[i] = k[i] * half;
        panel.error[i] = std::fabs(k[i] - g[i]) * half;
    }
    return panel;
}

// The segment [a, b] split until its mass and its second moment are each good
// to the relative tolerance of the segment's own: a band far in the tail gets
// its digits as a band in the bulk does. The panels are appended in order;
// false when the integrals are not finite or do not converge in the panels
// allowed (a tail too long for the prior's range).
template <typename F>
bool integrateSegment(const F &density, double mode, double a, double b, double tolerance,
                      std::vector<Panel> &panels) {
    std::vector<Panel> segment{integratePanel(density, mode, a, b)};
    for (;;) {
        std::array<double, 3> value{};
        std::array<double, 3> error{};
        for (const Panel &p : segment)
            for (int i = 0; i < 3; ++i) {
                value[i] += p.value[i];
                error[i] += p.error[i];
            }
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(value[i]) || !std::isfinite(error[i]))
                return false;
        const bool massDone = error[0] <= tolerance * std::fabs(value[0]);
        const bool momentDone = error[2] <= tolerance * std::fabs(value[2]);
        if ((massDone && momentDone) || value[0] == 0)
            break;
        if (segment.size() >= MaxPanelsPerSegment)
            return false;
        // Split the panel that contributes most to the error still to go.
        const auto scaled = [&](const Panel &p) {
            return (massDone ? 0.0 : p.error[0] / value[0]) +
                   (momentDone || value[2] == 0 ? 0.0 : p.error[2] / value[2]);
        };
        std::size_t worst = 0;
        for (std::size_t i = 1; i < segment.size(); ++i)
            if (scaled(segment[i]) > scaled(segment[worst]))
                worst = i;
        const Panel split = segment[worst];
        const double mid = split.a + (split.b - split.a) / 2;
        segment[worst] = integratePanel(density, mode, split.a, mid);
        segment.insert(segment.begin() + static_cast<std::ptrdiff_t>(worst) + 1,
                       integratePanel(density, mode, mid, split.b));
    }
    panels.insert(panels.end(), segment.begin(), segment.end());
    return true;
}

class Summary {
public:
    Summary(const Posterior &posterior, const ExposureCurve &curve, std::int64_t cells,
            std::int64_t aberrations, const BayesPrior &prior)
        : m_posterior(posterior), m_curve(curve), m_cells(cells), m_aberrations(aberrations),
          m_prior(prior) {}

    // The mode: the best of a grid over the support, refined between its
    // neighbours. The grid is dense about the classical estimate and near the
    // lower bound, where the second, negligible maximum of an uncertain
    // background lies; no local search starts from there.
    std::optional<std::string> findMode() {
        const double n = static_cast<double>(m_cells);
        const double y = static_cast<double>(m_aberrations) / n;
        const double classical = m_curve.doseAt(y);
        const long double variance = m_curve.doseVarianceAt(y, y / n);
        const double spread = std::isfinite(static_cast<double>(variance)) && variance > 0
                                  ? static_cast<double>(std::sqrt(variance))
                                  : 0.0;
        const double low = m_posterior.low();
        double high = m_posterior.high();
        if (!m_posterior.bounded()) {
            high = 2 * std::max({classical + 10 * spread, (m_prior.shape - 1) / m_prior.rate, 1.0});
        }
        std::vector<double> doses;
        constexpr int Steps = 64;
        // The last node is the bound itself, not a rounding beyond it.
        for (int i = 0; i < Steps; ++i)
            doses.push_back(low + (high - low) * i / Steps);
        doses.push_back(high);
        for (int k = 1; k <= 30; ++k)
            doses.push_back(low + std::ldexp(high - low, -k - 7));
        // Those beyond the support are dropped below.
        if (std::isfinite(classical)) {
            doses.push_back(classical);
            for (int j = 1; j <= 32 && spread > 0; ++j) {
                doses.push_back(classical - j * spread / 4);
                doses.push_back(classical + j * spread / 4);
            }
        }
        doses.erase(std::remove_if(doses.begin(), doses.end(),
                                   [&](double d) { return !(d >= low && d <= high); }),
                    doses.end());
        std::sort(doses.begin(), doses.end());
        doses.erase(std::unique(doses.begin(), doses.end()), doses.end());
        m_probes.clear();
        std::size_t best = 0;
        for (const double d : doses) {
            const double value = m_posterior(d);
            if (std::isnan(value) || value == Infinity)
                return TooExtreme;
            m_probes.push_back({d, value});
            if (value > m_probes[best].logDensity)
                best = m_probes.size() - 1;
        }
        if (m_probes[best].logDensity == -Infinity)
            return std::string("there is no posterior: the likelihood of the count is 0 at every "
                               "dose the prior allows");
        const double a = m_probes[best == 0 ? 0 : best - 1].dose;
        const double b = m_probes[std::min(best + 1, m_probes.size() - 1)].dose;
        std::uintmax_t iterations = 200;
        const auto [refined, negated] = boost::math::tools::brent_find_minima(
            [this](double d) { return -m_posterior(d); }, a, b,
            std::numeric_limits<double>::digits / 2 + 4, iterations);
        m_mode = m_probes[best].dose;
        m_maximum = m_probes[best].logDensity;
        if (-negated > m_maximum) {
            m_mode = refined;
            m_maximum = -negated;
        }
        if (m_mode > a && m_mode < b)
            polishMode(a, b);
        if (!std::isfinite(m_maximum))
            return TooExtreme;
        for (Probe &p : m_probes)
            p.logDensity -= m_maximum;
        insertProbe({m_mode, 0.0});
        return std::nullopt;
    }

    double logp(double dose) const { return m_posterior(dose) - m_maximum; }

    // The log density is a sum of terms thousands of times its fall near the
    // mode, so its rounding flattens the top: a search by its values stops
    // where a change of 1e-12 is lost, up to 1e-8 of the dose away on a skewed
    // peak. Newton's steps on central differences over 1e-4 of the bracket
    // see the slope well above that rounding.
    void polishMode(double a, double b) {
        const double h = 1e-4 * (b - a) / 2;
        for (int i = 0; i < 3; ++i) {
            const double at = m_posterior(m_mode);
            const double up = m_posterior(m_mode + h);
            const double down = m_posterior(m_mode - h);
            const double curvature = up - 2 * at + down;
            if (!(curvature < 0) || !std::isfinite(up) || !std::isfinite(down))
                return;
            const double next = m_mode - h * (up - down) / (2 * curvature);
            if (!(next > a && next < b))
                return;
            const double value = m_posterior(next);
            // No lower than the rounding of the log density allows.
            if (!(value >= at - 1e-11 * std::max(1.0, std::fabs(at))))
                return;
            const bool settled = std::fabs(next - m_mode) <= 1e-13 * std::fabs(next);
            m_mode = next;
            m_maximum = value;
            if (settled)
                return;
        }
    }

    // Where the density falls to e^-80 of its maximum on each side, or the
    // support's bound when it stays above.
    std::optional<std::string> findRegion() {
        const auto lp = [this](double d) { return logp(d); };
        m_regionLow = m_probes.front().dose;
        const std::size_t modeAt = modeIndex();
        if (m_probes.front().logDensity < -RegionDepth) {
            std::size_t j = modeAt;
            while (j > 0 && m_probes[j - 1].logDensity >= -RegionDepth)
                --j;
            m_regionLow =
                j == 0 ? m_probes.front().dose
                       : crossing(lp, m_probes[j - 1], m_probes[j], -RegionDepth, RegionBits);
        }
        std::size_t j = modeAt;
        while (j + 1 < m_probes.size() && m_probes[j + 1].logDensity >= -RegionDepth)
            ++j;
        if (j + 1 < m_probes.size()) {
            m_regionHigh = crossing(lp, m_probes[j], m_probes[j + 1], -RegionDepth, RegionBits);
        } else if (m_posterior.bounded()) {
            m_regionHigh = m_probes.back().dose;
        } else {
            // Out beyond the grid, doubling the distance from the mode.
            Probe inside = m_probes.back();
            double step = std::max(inside.dose - m_mode, 1.0);
            Probe outside{};
            for (int i = 0;; ++i) {
                step *= 2;
                const double d = m_mode + step;
                const double value = logp(d);
                if (std::isnan(value) || !std::isfinite(d) || i == 1000)
                    return TooExtreme;
                outside = {d, value};
                if (value < -RegionDepth)
                    break;
                inside = outside;
            }
            m_probes.push_back(outside);
            m_regionHigh = crossing(lp, inside, outside, -RegionDepth, RegionBits);
        }
        if (!(m_regionLow <= m_mode && m_mode <= m_regionHigh))
            return TooExtreme;
        // The region's ends serve the interval's search as probes.
        insertProbe({m_regionLow, logp(m_regionLow)});
        insertProbe({m_regionHigh, logp(m_regionHigh)});
        return std::nullopt;
    }

    // The region in segments cut at the mode and at the band edges inside it.
    std::optional<std::string> integrate(const std::vector<double> &edges) {
        std::vector<double> cuts{m_regionLow, m_mode, m_regionHigh};
        for (const double e : edges)
            if (e > m_regionLow && e < m_regionHigh)
                cuts.push_back(e);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        const auto density = [this](double d) { return std::exp(logp(d)); };
        m_panels.clear();
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
            if (!integrateSegment(density, m_mode, cuts[i], cuts[i + 1], tolerance(), m_panels))
                return std::string("the posterior's integrals do not converge: its density is too "
                                   "extreme, or its tail too long for the range the prior allows");
        m_cumulative.assign(1, 0.0);
        for (const Panel &p : m_panels)
            m_cumulative.push_back(m_cumulative.back() + p.value[0]);
        m_moments = {};
        for (const Panel &p : m_panels)
            for (int i = 0; i < 3; ++i)
                m_moments[i] += p.value[i];
        if (!(m_moments[0] > 0) || !std::isfinite(m_moments[0]))
            return TooExtreme;
        return std::nullopt;
    }

    // 1e-10, or for counts in the millions what the density's rounding
    // allows: its logarithm sums terms of X·ln(N·f) and N·f, each good to a
    // few units of the last place, and no panel's error can fall below that.
    double tolerance() const {
        const double n = static_cast<double>(m_cells);
        const double x = static_cast<double>(m_aberrations);
        const double expected = n * m_curve.yieldAt(m_mode);
        const double size = x * (std::fabs(std::log(std::max(expected, 1e-300))) + 2) + expected;
        return std::max(RelativeTolerance,
                        8 * std::numeric_limits<double>::epsilon() * std::max(size, 1.0));
    }

    double mean() const { return m_mode + m_moments[1] / m_moments[0]; }
    double sd() const {
        const double shift = m_moments[1] / m_moments[0];
        return std::sqrt(std::max(m_moments[2] / m_moments[0] - shift * shift, 0.0));
    }

    std::vector<DoseBandProbability> bands(const std::vector<double> &edges) const {
        std::vector<DoseBandProbability> out;
        double lower = 0;
        for (std::size_t i = 0; i <= edges.size(); ++i) {
            DoseBandProbability band;
            band.lower = lower;
            if (i < edges.size())
                band.upper = edges[i];
            double sum = 0;
            for (const Panel &p : m_panels)
                if (p.a >= lower && (!band.upper || p.b <= *band.upper))
                    sum += p.value[0];
            band.probability = sum / m_moments[0];
            out.push_back(band);
            if (band.upper)
                lower = *band.upper;
        }
        return out;
    }

    // The mass of the density from the region's start to the dose.
    double massTo(double dose) const {
        const auto after = std::upper_bound(m_panels.begin(), m_panels.end(), dose,
                                            [](double d, const Panel &p) { return d < p.a; });
        if (after == m_panels.begin())
            return 0;
        const std::size_t i = static_cast<std::size_t>(after - m_panels.begin()) - 1;
        const Panel &p = m_panels[i];
        if (dose >= p.b)
            return m_cumulative[i + 1];
        // Gauss's 10 points on a piece of a panel whose 21 were good to the
        // tolerance: the piece is smoother still.
        const auto &x = Gauss::abscissa();
        const auto &w = Gauss::weights();
        const double centre = p.a + (dose - p.a) / 2;
        const double half = (dose - p.a) / 2;
        double sum = 0;
        for (std::size_t j = 0; j < x.size(); ++j)
            sum += w[j] *
                   (std::exp(logp(centre - half * x[j])) + std::exp(logp(centre + half * x[j])));
        return m_cumulative[i] + sum * half;
    }

    // The ends of {D : log p(D) >= level} about the mode, the connected piece.
    std::pair<double, double> levelEnds(double level) const {
        const auto lp = [this](double d) { return logp(d); };
        const std::size_t modeAt = modeIndex();
        double lower = m_probes.front().dose;
        for (std::size_t j = modeAt; j > 0; --j)
            if (m_probes[j - 1].logDensity < level) {
                lower = crossing(lp, m_probes[j - 1], m_probes[j], level, EndBits);
                break;
            }
        double upper = m_probes.back().dose;
        for (std::size_t j = modeAt; j + 1 < m_probes.size(); ++j)
            if (m_probes[j + 1].logDensity < level) {
                upper = crossing(lp, m_probes[j], m_probes[j + 1], level, EndBits);
                break;
            }
        return {lower, upper};
    }

    double levelMass(double level) const {
        const auto [a, b] = levelEnds(level);
        return (massTo(b) - massTo(a)) / m_moments[0];
    }

    // Whether the density rises to the level again outside the piece about the
    // mode (the second maximum at 0 of an uncertain background, were it
    // ever that high).
    bool levelSetSplits(double level, double lower, double upper) const {
        for (const Probe &p : m_probes)
            if ((p.dose < lower || p.dose > upper) && p.logDensity >= level)
                return true;
        return false;
    }

    // The level whose piece holds 95% of the mass.
    std::optional<double> hpdLevel() const {
        const auto gap = [this](double level) { return levelMass(level) - HpdMass; };
        // A normal posterior has its level at -1.92, an exponential one at -3.
        double lo = -3.2;
        double hi = -1.7;
        double gLo = gap(lo);
        while (gLo < 0 && lo > -RegionDepth) {
            hi = lo;
            lo = std::max(2 * lo, -RegionDepth);
            gLo = gap(lo);
        }
        double gHi = gap(hi);
        while (gHi > 0 && hi < -1e-6) {
            lo = hi;
            gLo = gHi;
            hi /= 2;
            gHi = gap(hi);
        }
        if (!(gLo >= 0 && gHi <= 0))
            return std::nullopt;
        if (gLo == 0)
            return lo;
        if (gHi == 0)
            return hi;
        std::uintmax_t iterations = 100;
        const auto [l0, l1] = boost::math::tools::toms748_solve(
            gap, lo, hi, gLo, gHi, boost::math::tools::eps_tolerance<double>(32), iterations);
        return l0 + (l1 - l0) / 2;
    }

    double mode() const { return m_mode; }

private:
    std::size_t modeIndex() const {
        for (std::size_t i = 0; i < m_probes.size(); ++i)
            if (m_probes[i].dose == m_mode)
                return i;
        return 0;
    }

    void insertProbe(Probe probe) {
        const auto at = std::lower_bound(m_probes.begin(), m_probes.end(), probe.dose,
                                         [](const Probe &p, double d) { return p.dose < d; });
        if (at != m_probes.end() && at->dose == probe.dose)
            return;
        m_probes.insert(at, probe);
    }

    const Posterior &m_posterior;
    const ExposureCurve &m_curve;
    std::int64_t m_cells;
    std::int64_t m_aberrations;
    BayesPrior m_prior;
    std::vector<Probe> m_probes; // sorted by dose, log density less the maximum
    double m_mode = 0;
    double m_maximum = 0;
    double m_regionLow = 0;
    double m_regionHigh = 0;
    std::vector<Panel> m_panels; // in order over the region
    std::vector<double> m_cumulative;
    std::array<double, 3> m_moments{};
};

std::string methodText(bool curveUncertainty, const BayesPrior &prior) {
    return std::string("Bayesian posterior, ") +
           (curveUncertainty ? "negative-binomial likelihood with the curve's uncertainty"
                             : "Poisson likelihood without the curve's uncertainty") +
           ", prior " + describePrior(prior);
}

} // namespace

double bayesLogLikelihood(const ExposureCurve &curve, std::int64_t cells, std::int64_t aberrations,
                          double dose) {
    return Likelihood(curve, cells, aberrations)(dose) -
           boost::math::lgamma(static_cast<double>(aberrations) + 1);
}

Expected<BayesDoseEstimate, std::string>
estimateBayesDose(const ExposureCurve &curve, std::int64_t cells, std::int64_t aberrations,
                  const BayesPrior &prior, const std::vector<double> &bandEdges) {
    if (cells < 1)
        return std::string("the Bayesian estimate needs at least one scored cell");
    if (aberrations < 0)
        return std::string("the Bayesian estimate needs a count of aberrations of 0 or more");
    if (auto wrong = invalidPrior(prior))
        return wrong->message;
    if (auto wrong = invalidDoseBands(bandEdges))
        return wrong->message;

    const Posterior posterior(curve, cells, aberrations, prior);
    Summary summary(posterior, curve, cells, aberrations, prior);
    try {
        if (auto failed = summary.findMode())
            return *failed;
        if (auto failed = summary.findRegion())
            return *failed;
        if (auto failed = summary.integrate(bandEdges))
            return *failed;
    } catch (const std::exception &) {
        return TooExtreme;
    }

    BayesDoseEstimate estimate;
    estimate.curveUncertainty = hasCovariance(curve);
    estimate.method = methodText(estimate.curveUncertainty, prior);
    estimate.mode = summary.mode();
    estimate.mean = summary.mean();
    estimate.sd = summary.sd();
    estimate.bands = summary.bands(bandEdges);
    if (!std::isfinite(estimate.mean) || !std::isfinite(estimate.sd))
        return TooExtreme;

    std::optional<double> level;
    std::pair<double, double> ends;
    try {
        level = summary.hpdLevel();
        if (level)
            ends = summary.levelEnds(*level);
    } catch (const std::exception &) {
        level.reset();
    }
    if (level) {
        const auto [lower, upper] = ends;
        if (summary.levelSetSplits(*level, lower, upper)) {
            estimate.notes.push_back(
                "the doses where the posterior density is above the 95% level are not one "
                "interval, so no highest-density interval is given");
        } else {
            estimate.hpdLower = lower;
            estimate.hpdUpper = upper;
        }
    } else {
        estimate.notes.push_back("the 95% highest-density interval could not be found: "
                                 "the posterior is too extreme for it");
    }

    if (!estimate.curveUncertainty)
        estimate.notes.push_back(
            "the curve has no covariance (typed coefficients): the likelihood is plain Poisson, "
            "and the curve's own uncertainty is not in the interval");
    else if (curve.negativeYieldVarianceAt(estimate.mode))
        estimate.notes.push_back(
            "the curve's covariance gives the yield a negative variance at the mode (it is no "
            "covariance), where the likelihood is taken as plain Poisson");
    if (prior.kind == BayesPrior::Kind::Uniform) {
        if (estimate.mode == prior.high || (estimate.hpdUpper && *estimate.hpdUpper == prior.high))
            estimate.notes.push_back("the posterior is still high at the prior's upper bound, " +
                                     describePrior(prior) +
                                     ": the estimate stops there because the prior allows no "
                                     "higher dose, not because the counts do");
        if (prior.low > 0 &&
            (estimate.mode == prior.low || (estimate.hpdLower && *estimate.hpdLower == prior.low)))
            estimate.notes.push_back("the posterior is still high at the prior's lower bound, " +
                                     describePrior(prior) +
                                     ": the estimate stops there because the prior allows no "
                                     "lower dose, not because the counts do");
    }
    return estimate;
}

} // namespace karvela
