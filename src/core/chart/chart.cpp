// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/chart.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>

namespace karvela {

namespace {

// 1, 2 or 5 times a power of ten, the nearest to raw by ratio.
double niceStep(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double best = power;
    for (const double m : {2.0, 5.0, 10.0}) {
        if (std::abs(std::log(m * power / raw)) < std::abs(std::log(best / raw)))
            best = m * power;
    }
    return best;
}

} // namespace

ChartAxis niceAxis(std::string title, double min, double max, char separator, int count) {
    ChartAxis axis;
    axis.title = std::move(title);
    if (!std::isfinite(min) || !std::isfinite(max))
        min = max = 0;
    if (min > max)
        std::swap(min, max);
    min = std::min(min, 0.0);
    if (max - min <= 0)
        max = min + 1;
    const double step = niceStep((max - min) / std::max(count, 1));
    axis.min = std::floor(min / step + 1e-9) * step;
    axis.max = std::ceil(max / step - 1e-9) * step;
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    const long first = std::lround(axis.min / step);
    const long last = std::lround(axis.max / step);
    for (long i = first; i <= last; ++i) {
        const double value = static_cast<double>(i) * step;
        axis.ticks.push_back({value, fixedText(value, decimals, separator)});
    }
    return axis;
}

} // namespace karvela
