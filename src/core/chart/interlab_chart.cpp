// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/interlab_chart.h"

#include "core/interlab/interlab_comparison.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>

namespace karvela {

namespace {

constexpr PlotColour SatisfactoryColour{0, 140, 60};
constexpr PlotColour QuestionableColour{230, 140, 0};
constexpr PlotColour UnsatisfactoryColour{200, 0, 0};
constexpr PlotColour SatisfactoryBand{222, 242, 226};
constexpr PlotColour QuestionableBand{252, 238, 212};
constexpr PlotColour ZeroColour{120, 120, 120};
constexpr int MostLabelledLabs = 30;

PlotColour colourOf(ZScoreVerdict verdict) {
    switch (verdict) {
    case ZScoreVerdict::Satisfactory:
        return SatisfactoryColour;
    case ZScoreVerdict::Questionable:
        return QuestionableColour;
    case ZScoreVerdict::Unsatisfactory:
        break;
    }
    return UnsatisfactoryColour;
}

} // namespace

Chart zScoreChart(const std::vector<ZScoreBar> &bars, const std::string &title, char separator) {
    Chart chart;
    chart.title = title;
    double reach = 3.5;
    for (const ZScoreBar &b : bars)
        if (std::isfinite(b.z))
            reach = std::max(reach, std::min(std::abs(b.z) * 1.1, ZAxisReach));
    chart.y = niceAxis("z-score", -reach, reach, separator);
    const double top = chart.y.max;
    const double bottom = chart.y.min;

    const auto n = static_cast<double>(bars.size());
    chart.x.title = "Laboratory";
    chart.x.min = -0.5;
    chart.x.max = std::max(n, 1.0) - 0.5;
    const std::size_t every = bars.size() <= MostLabelledLabs
                                  ? 1
                                  : (bars.size() + MostLabelledLabs - 1) / MostLabelledLabs;
    for (std::size_t i = 0; i < bars.size(); i += every)
        chart.x.ticks.push_back({static_cast<double>(i), bars[i].lab});

    const auto band = [&](double from, double to, PlotColour colour) {
        ChartArea area{
            {{chart.x.min, from}, {chart.x.max, from}, {chart.x.max, to}, {chart.x.min, to}},
            colour};
        chart.items.emplace_back(std::move(area));
    };
    band(-3, -2, QuestionableBand);
    band(2, 3, QuestionableBand);
    band(-2, 2, SatisfactoryBand);
    for (const double at : {-3.0, 3.0})
        chart.items.push_back(ChartLine{
            {{chart.x.min, at}, {chart.x.max, at}}, UnsatisfactoryColour, 1, ChartStroke::Dashed});
    for (const double at : {-2.0, 2.0})
        chart.items.push_back(ChartLine{
            {{chart.x.min, at}, {chart.x.max, at}}, QuestionableColour, 1, ChartStroke::Dashed});
    chart.items.push_back(ChartLine{{{chart.x.min, 0}, {chart.x.max, 0}}, ZeroColour, 1});

    // Bars thin out as they grow in number, down to a hairline.
    const double width = std::clamp(240.0 / std::max(n, 1.0), 1.0, 8.0);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double z = bars[i].z;
        if (!std::isfinite(z))
            continue;
        const auto x = static_cast<double>(i);
        const PlotColour colour = colourOf(verdictOf(z));
        const double end = std::clamp(z, bottom, top);
        chart.items.push_back(ChartLine{{{x, 0}, {x, end}}, colour, width, ChartStroke::Solid});
        if (end != z) {
            const double inside = (top - bottom) * 0.04;
            chart.items.push_back(ChartText{{x, end > 0 ? end - inside : end + inside / 2},
                                            fixedText(z, 1, separator),
                                            colour,
                                            ChartAlign::Centre});
        }
    }
    chart.legend = {{"|z| \u2264 2: satisfactory", SatisfactoryColour},
                    {"2 < |z| < 3: questionable", QuestionableColour},
                    {"|z| \u2265 3: unsatisfactory", UnsatisfactoryColour}};
    return chart;
}

} // namespace karvela
