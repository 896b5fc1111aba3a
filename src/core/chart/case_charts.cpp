// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chart/case_charts.h"

#include "core/chart/curve_samples.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace karvela {

namespace {

constexpr PlotColour CaseColour{0, 70, 200};
constexpr PlotColour GuideColour{150, 150, 150};
constexpr PlotColour LowColour{0, 140, 60};
constexpr PlotColour MiddleColour{230, 140, 0};
constexpr PlotColour HighColour{200, 0, 0};
constexpr PlotColour PosteriorColour{120, 40, 160};
constexpr PlotColour PosteriorAreaColour{215, 195, 230};
constexpr int PosteriorSamples = 400;
constexpr int BandDigits = 6; // as the reports write the band edges

PlotColour colourOf(DoseBand band) {
    switch (band) {
    case DoseBand::Low:
        return LowColour;
    case DoseBand::Middle:
        return MiddleColour;
    case DoseBand::High:
        // High leaves the switch for the final return, so the function has a result on every path.
        break;
    }
    return HighColour;
}

// Missing, infinite and NaN values all give the fallback. Nested calls form a chain: the upper
// limit, else the value, else 0.
double finiteOr(const std::optional<double> &value, double fallback) {
    return value && std::isfinite(*value) ? *value : fallback;
}

} // namespace

Chart curveChart(const ExposureCurve &curve, const std::optional<CaseMarks> &marks,
                 const std::string &yieldTitle, char separator) {
    Chart chart;
    chart.title = "Calibration curve";
    double doseEnd = 5;
    if (marks) {
        const double highest = finiteOr(marks->dose.upper, finiteOr(marks->dose.value, 0));
        // A quarter more, short of the largest double.
        if (highest > 0)
            doseEnd =
                std::max(1.0, std::min(highest, std::numeric_limits<double>::max() / 1.25) * 1.25);
    }
    chart.x = niceAxis("Dose (Gy)", 0, doseEnd, separator);
    doseEnd = chart.x.max;

    CurveSamples samples = sampleCurve(
        doseEnd, [&curve](double dose) { return curve.yieldAt(dose); },
        curve.fittedCount > 0 ? std::function<std::optional<double>(double)>(
                                    [&curve](double dose) { return curve.yieldVarianceAt(dose); })
                              : nullptr);
    double highestYield = samples.highestYield;
    if (marks)
        highestYield =
            std::max(highestYield, finiteOr(marks->yield.upper, finiteOr(marks->yield.value, 0)));
    chart.y = niceAxis(yieldTitle, 0, highestYield > 0 ? highestYield : 1, separator);
    addCurveAndBand(chart, std::move(samples), "Calibration curve");

    if (marks && marks->dose.value && marks->yield.value) {
        const double dose = *marks->dose.value;
        const double yield = *marks->yield.value;
        const auto guide = [&](ChartPoint a, ChartPoint b, ChartStroke stroke) {
            chart.items.push_back(ChartLine{{a, b}, CaseColour, 1, stroke});
        };
        guide({0, yield}, {dose, yield}, ChartStroke::Dashed);
        guide({dose, 0}, {dose, yield}, ChartStroke::Dashed);
        for (const auto &limit : {marks->yield.lower, marks->yield.upper}) {
            if (limit && std::isfinite(*limit))
                guide({0, *limit}, {doseEnd, *limit}, ChartStroke::Dotted);
        }
        for (const auto &limit : {marks->dose.lower, marks->dose.upper}) {
            if (limit && std::isfinite(*limit))
                guide({*limit, 0}, {*limit, chart.y.max}, ChartStroke::Dotted);
        }
        chart.items.push_back(ChartMarker{{dose, yield}, CaseColour, 6});
        chart.legend.push_back({"Case, with its limits", CaseColour});
    }
    return chart;
}

void addPosteriorDensity(Chart &chart, const ExposureCurve &curve, std::int64_t cells,
                         std::int64_t aberrations, const BayesPrior &prior,
                         const BayesDoseEstimate &posterior) {
    // ln of the prior's density up to its constant; minus infinity outside it.
    const auto logPrior = [&prior](double dose) {
        if (prior.kind == BayesPrior::Kind::Uniform)
            return dose >= prior.low && dose <= prior.high
                       ? 0.0
                       : -std::numeric_limits<double>::infinity();
        if (dose < 0)
            return -std::numeric_limits<double>::infinity();
        const double shapeTerm = prior.shape == 1 ? 0.0 : (prior.shape - 1) * std::log(dose);
        return shapeTerm - prior.rate * dose;
    };
    const auto logDensity = [&](double dose) {
        return bayesLogLikelihood(curve, cells, aberrations, dose) + logPrior(dose);
    };
    const double peak = logDensity(posterior.mode);
    if (!std::isfinite(peak))
        return;
    const double height = chart.y.max / 3;
    const auto heightAt = [&](double dose) {
        const double relative = std::exp(logDensity(dose) - peak);
        return std::isfinite(relative) ? std::min(relative, 1.0) * height : 0.0;
    };
    std::vector<double> doses;
    doses.reserve(PosteriorSamples + 4);
    const double end = chart.x.max;
    for (int i = 0; i <= PosteriorSamples; ++i)
        doses.push_back(end * i / PosteriorSamples);
    for (const std::optional<double> &d :
         {std::optional<double>(posterior.mode), posterior.hpdLower, posterior.hpdUpper})
        if (d && *d >= 0 && *d <= end)
            doses.push_back(*d);
    std::sort(doses.begin(), doses.end());
    doses.erase(std::unique(doses.begin(), doses.end()), doses.end());
    ChartLine line{{}, PosteriorColour, 1.5, ChartStroke::Solid};
    line.points.reserve(doses.size());
    for (const double d : doses)
        line.points.push_back({d, heightAt(d)});
    if (posterior.hpdLower && posterior.hpdUpper) {
        ChartArea area{{}, PosteriorAreaColour};
        area.outline.push_back({*posterior.hpdLower, 0});
        for (const ChartPoint &p : line.points)
            if (p.x >= *posterior.hpdLower && p.x <= *posterior.hpdUpper)
                area.outline.push_back(p);
        area.outline.push_back({*posterior.hpdUpper, 0});
        // Under the curve and its band, so that they stay in sight.
        chart.items.insert(chart.items.begin(), std::move(area));
        chart.legend.push_back({"Bayes 95% HPD interval", PosteriorAreaColour});
    }
    chart.items.push_back(std::move(line));
    chart.legend.push_back({"Bayes posterior density (peak scaled)", PosteriorColour});
}

// An edge belongs to the band above it: with edges 1 and 2, a dose of 1 is Middle and 2 is High.
// NaN fails both comparisons and would come out High, so triageChart() skips such doses before it
// calls this.
DoseBand bandOf(double dose, const DoseBands &bands) {
    if (dose < bands.low)
        return DoseBand::Low;
    if (dose < bands.high)
        return DoseBand::Middle;
    return DoseBand::High;
}

Chart triageChart(const std::vector<TriageRow> &rows, const DoseBands &bands, char separator,
                  double doseAxisAtLeast) {
    Chart chart;
    chart.title = "Triage";
    // A quarter beyond the upper edge leaves the high band visible even when no case reaches it:
    // an edge of 2 gives at least 2.5.
    double doseEnd = std::max(bands.high * 1.25, finiteOr(doseAxisAtLeast, 0));
    for (const TriageRow &row : rows)
        doseEnd = std::max(doseEnd, finiteOr(row.dose.upper, finiteOr(row.dose.value, 0)));
    chart.x = niceAxis("Dose (Gy)", 0, doseEnd, separator);

    const auto n = static_cast<double>(rows.size());
    chart.y.title = "Case";
    chart.y.min = -0.5;
    // Each row has half a unit on either side: three rows at 2, 1 and 0 span -0.5 to 2.5. An empty
    // list is treated as one row, so the range does not collapse.
    chart.y.max = std::max(n, 1.0) - 0.5;
    chart.y.ticks.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        chart.y.ticks.push_back({n - 1 - static_cast<double>(i), rows[i].label});

    // Added before the rows, so that bars and markers lie over the band edges.
    for (const double edge : {bands.low, bands.high})
        chart.items.push_back(ChartLine{
            {{edge, chart.y.min}, {edge, chart.y.max}}, GuideColour, 1, ChartStroke::Dashed});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Bounds &dose = rows[i].dose;
        // The row keeps its place and its label, as the ticks were made for all rows above.
        if (!dose.value || !std::isfinite(*dose.value))
            continue;
        const double y = n - 1 - static_cast<double>(i);
        const PlotColour colour = colourOf(bandOf(*dose.value, bands));
        // A missing limit falls back to the dose, so the bar reaches only to the known side; with
        // neither limit it has no length and is left out.
        const double from = finiteOr(dose.lower, *dose.value);
        const double to = finiteOr(dose.upper, *dose.value);
        if (to > from)
            chart.items.push_back(ChartLine{{{from, y}, {to, y}}, colour, 1.5, ChartStroke::Solid});
        chart.items.push_back(ChartMarker{{*dose.value, y}, colour, 5});
    }
    const std::string low = significantText(bands.low, BandDigits, separator);
    const std::string high = significantText(bands.high, BandDigits, separator);
    // The texts state the rule of bandOf() and must change together with it.
    chart.legend = {{"below " + low + " Gy", LowColour},
                    {low + " to " + high + " Gy", MiddleColour},
                    {high + " Gy and above", HighColour}};
    return chart;
}

} // namespace karvela
