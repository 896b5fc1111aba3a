// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/bayes_prior.h"

#include "core/text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <utility>

namespace karvela {

namespace {

using Kind = BayesInputError::Kind;

const std::string PriorForms = "give uniform:LOW,HIGH or gamma:SHAPE,RATE";

BayesInputError mistake(Kind kind, std::string message) {
    return BayesInputError{kind, std::move(message)};
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// One number as typed, the whole of it: from_chars alone would read "1x" as 1
// and "1e999" as an error indistinguishable from "x".
Expected<double, BayesInputError> numberIn(std::string_view text, const std::string &what) {
    if (text.empty())
        return mistake(Kind::NotANumber, what + " is empty");
    // from_chars takes "inf" and "nan", and a leading '-' but not a '+'.
    double value = 0;
    const char *first = text.data();
    const char *last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range && end == last)
        return mistake(Kind::NotFinite, what + " " + quoted(text) + " is out of range");
    if (ec != std::errc() || end != last)
        return mistake(Kind::NotANumber, what + " " + quoted(text) + " is not a number");
    if (!std::isfinite(value))
        return mistake(Kind::NotFinite, what + " " + quoted(text) + " is not a finite number");
    return value;
}

// The pieces of a comma-separated list, empty ones kept.
std::vector<std::string_view> splitAtCommas(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

} // namespace

BayesPrior uniformPrior(double low, double high) {
    BayesPrior prior;
    prior.kind = BayesPrior::Kind::Uniform;
    prior.low = low;
    prior.high = high;
    return prior;
}

BayesPrior gammaPrior(double shape, double rate) {
    BayesPrior prior;
    prior.kind = BayesPrior::Kind::Gamma;
    prior.shape = shape;
    prior.rate = rate;
    return prior;
}

BayesPrior defaultBayesPrior() {
    return uniformPrior(0, 10);
}

std::vector<double> defaultDoseBands() {
    return {1, 2};
}

std::string describePrior(const BayesPrior &prior) {
    if (prior.kind == BayesPrior::Kind::Uniform)
        return "uniform on [" + shortestText(prior.low) + ", " + shortestText(prior.high) + "] Gy";
    return "gamma, shape " + shortestText(prior.shape) + ", rate " + shortestText(prior.rate) +
           " per Gy";
}

std::optional<BayesInputError> invalidPrior(const BayesPrior &prior) {
    if (prior.kind == BayesPrior::Kind::Uniform) {
        if (!std::isfinite(prior.low) || !std::isfinite(prior.high))
            return mistake(Kind::NotFinite, "the uniform prior's LOW and HIGH must be finite");
        if (prior.low < 0)
            return mistake(Kind::LowNegative, "the uniform prior's LOW must be 0 or more, not " +
                                                  shortestText(prior.low));
        if (!(prior.low < prior.high))
            return mistake(Kind::LowNotBelowHigh,
                           "the uniform prior's LOW (" + shortestText(prior.low) +
                               ") must be below its HIGH (" + shortestText(prior.high) + ")");
        return std::nullopt;
    }
    if (!std::isfinite(prior.shape) || !std::isfinite(prior.rate))
        return mistake(Kind::NotFinite, "the gamma prior's SHAPE and RATE must be finite");
    if (!(prior.shape >= 1))
        return mistake(Kind::ShapeBelowOne,
                       "the gamma prior's SHAPE must be 1 or more (below 1 its density is "
                       "infinite at 0 Gy), not " +
                           shortestText(prior.shape));
    if (!(prior.rate > 0))
        return mistake(Kind::RateNotPositive,
                       "the gamma prior's RATE must be above 0, not " + shortestText(prior.rate));
    return std::nullopt;
}

std::optional<BayesInputError> invalidDoseBands(const std::vector<double> &edges) {
    if (edges.empty())
        return mistake(Kind::Empty, "the dose bands are empty: give edges in Gy such as 1,2");
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!std::isfinite(edges[i]))
            return mistake(Kind::NotFinite, "the dose band edges must be finite");
        if (!(edges[i] > 0))
            return mistake(Kind::BandNotPositive,
                           "a dose band edge must be above 0 Gy (the first band starts at 0), "
                           "not " +
                               shortestText(edges[i]));
        if (i > 0 && !(edges[i] > edges[i - 1]))
            return mistake(Kind::BandsNotIncreasing,
                           "the dose band edges must increase: " + shortestText(edges[i]) +
                               " follows " + shortestText(edges[i - 1]));
    }
    return std::nullopt;
}

Expected<BayesPrior, BayesInputError> parseBayesPrior(std::string_view text) {
    if (text.empty())
        return mistake(Kind::Empty, "the prior is empty: " + PriorForms);
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    const bool uniform = name == "uniform";
    if (colon == std::string_view::npos || !(uniform || name == "gamma"))
        return mistake(Kind::UnknownPrior, "unknown prior " + quoted(text) + ": " + PriorForms);
    const std::string form = uniform ? "uniform:LOW,HIGH" : "gamma:SHAPE,RATE";
    const std::vector<std::string_view> pieces = splitAtCommas(text.substr(colon + 1));
    if (pieces.size() != 2)
        return mistake(Kind::ValueCount,
                       "the prior " + quoted(text) + " needs two numbers after the colon: " + form);
    const std::string first = uniform ? "the uniform prior's LOW" : "the gamma prior's SHAPE";
    const std::string second = uniform ? "the uniform prior's HIGH" : "the gamma prior's RATE";
    const auto a = numberIn(pieces[0], first);
    if (!a)
        return a.error();
    const auto b = numberIn(pieces[1], second);
    if (!b)
        return b.error();
    const BayesPrior prior = uniform ? uniformPrior(*a, *b) : gammaPrior(*a, *b);
    if (auto wrong = invalidPrior(prior))
        return *std::move(wrong);
    return prior;
}

Expected<std::vector<double>, BayesInputError> parseDoseBands(std::string_view text) {
    if (text.empty())
        return mistake(Kind::Empty, "the dose bands are empty: give edges in Gy such as 1,2");
    const std::vector<std::string_view> pieces = splitAtCommas(text);
    std::vector<double> edges;
    edges.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto edge =
            numberIn(pieces[i], "dose band edge " + integerText(static_cast<std::int64_t>(i + 1)));
        if (!edge)
            return edge.error();
        edges.push_back(*edge);
    }
    if (auto wrong = invalidDoseBands(edges))
        return *std::move(wrong);
    return edges;
}

} // namespace karvela
