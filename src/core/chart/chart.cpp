// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/chart.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace karvela {

namespace {

using Wide = long double;

// 1, 2 or 5 times a power of ten, the nearest to raw by ratio.
Wide niceStep(Wide raw) {
    const Wide power = std::pow(Wide{10}, std::floor(std::log10(raw)));
    Wide best = power;
    for (const Wide m : {Wide{2}, Wide{5}, Wide{10}}) {
        if (std::fabs(std::log(m * power / raw)) < std::fabs(std::log(best / raw)))
            best = m * power;
    }
    return best;
}

// Steps and values of fixed notation longer than this are written with an
// exponent.
constexpr int MostFixedDecimals = 9;
constexpr double LeastExponentValue = 1e12;
constexpr int ExponentDigits = 6;

} // namespace

AxisTicks niceTicks(double min, double max, int count) {
    // The arithmetic runs in long double, whose range holds the difference
    // and the rounded ends of any two doubles, so that nothing overflows to
    // infinity nor underflows to a step of 0 on the way.
    Wide lo = std::isfinite(min) ? min : 0;
    Wide hi = std::isfinite(max) ? max : 0;
    if (lo > hi)
        std::swap(lo, hi);
    if (!(hi > lo))
        hi = lo + std::max(Wide{1}, std::fabs(lo));
    count = std::clamp(count, 1, MaxAxisTicks / 2);
    AxisTicks ticks;
    // A step so coarse that the rounded ends lie beyond the doubles may leave
    // a single tick; half the step leaves more.
    for (; ticks.values.size() < 2 && count <= MaxAxisTicks / 2; count *= 2) {
        const Wide step = niceStep((hi - lo) / count);
        Wide first = std::floor(lo / step + Wide{1e-9});
        Wide last = std::ceil(hi / step - Wide{1e-9});
        // The slack forgives an end a rounding past a multiple, not an end
        // that is small against the step (1 on an axis from -1e308).
        if (first * step > lo + std::fabs(lo) * Wide{1e-12})
            --first;
        if (last * step < hi - std::fabs(hi) * Wide{1e-12})
            ++last;
        ticks.step = static_cast<double>(std::min(step, Wide{DBL_MAX}));
        ticks.first = static_cast<double>(std::max(first * step, Wide{-DBL_MAX}));
        ticks.last = static_cast<double>(std::min(last * step, Wide{DBL_MAX}));
        ticks.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + Wide{1e-9})));
        // The nearest step by ratio is within a factor 1.6 of the range /
        // count, so there are at most about 1.6·count + 3 ticks; the bound
        // holds whatever the rounding does.
        ticks.values.clear();
        for (Wide i = first; i <= last && ticks.values.size() < MaxAxisTicks; ++i) {
            const Wide value = i * step;
            if (!(std::fabs(value) <= DBL_MAX))
                continue;
            const double shown = static_cast<double>(value);
            // Below the smallest normal double neighbouring multiples of the
            // step may round to one value.
            if (ticks.values.empty() || shown > ticks.values.back())
                ticks.values.push_back(shown);
        }
    }
    return ticks;
}

std::string tickText(double value, const AxisTicks &ticks, char separator) {
    const double largest = std::max(std::fabs(ticks.first), std::fabs(ticks.last));
    if (ticks.decimals > MostFixedDecimals || largest >= LeastExponentValue)
        return significantText(value, ExponentDigits, separator);
    return fixedText(value, ticks.decimals, separator);
}

ChartAxis niceAxis(std::string title, double min, double max, char separator, int count) {
    ChartAxis axis;
    axis.title = std::move(title);
    if (!std::isfinite(min) || !std::isfinite(max))
        min = max = 0;
    if (min > max)
        std::swap(min, max);
    const AxisTicks ticks = niceTicks(std::min(min, 0.0), max, count);
    axis.min = ticks.first;
    axis.max = ticks.last;
    axis.ticks.reserve(ticks.values.size());
    for (const double value : ticks.values)
        axis.ticks.push_back({value, tickText(value, ticks, separator)});
    return axis;
}

} // namespace karvela
