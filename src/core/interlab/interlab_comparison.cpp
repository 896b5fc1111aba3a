// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/interlab/interlab_comparison.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>

namespace karvela {

std::string_view nameOf(InterlabAlgorithm algorithm) {
    return algorithm == InterlabAlgorithm::A ? "a" : "q-hampel";
}

std::optional<InterlabAlgorithm> interlabAlgorithmNamed(std::string_view name) {
    if (name == "a")
        return InterlabAlgorithm::A;
    if (name == "q-hampel")
        return InterlabAlgorithm::QHampel;
    return std::nullopt;
}

std::string_view titleOf(InterlabAlgorithm algorithm) {
    return algorithm == InterlabAlgorithm::A ? "Algorithm A" : "Q method and Hampel estimator";
}

Expected<InterlabComparison, std::string> compareLaboratories(std::span<const double> doses,
                                                              InterlabAlgorithm algorithm,
                                                              std::optional<double> referenceDose) {
    if (doses.size() < 2)
        return "a comparison needs the doses of at least 2 laboratories; there " +
               std::string(doses.size() == 1 ? "is 1" : "are 0");
    if (doses.size() > MostLaboratories)
        return "a comparison takes the doses of at most " +
               integerText(static_cast<std::int64_t>(MostLaboratories)) +
               " laboratories; there are " + integerText(static_cast<std::int64_t>(doses.size()));
    if (!std::all_of(doses.begin(), doses.end(), [](double d) { return std::isfinite(d); }))
        return std::string("a dose is not a finite number");
    if (referenceDose && !std::isfinite(*referenceDose))
        return std::string("the reference dose is not a finite number");
    InterlabComparison c;
    c.algorithm = algorithm;
    c.referenceDose = referenceDose;
    if (algorithm == InterlabAlgorithm::A) {
        auto a = algorithmA(doses);
        if (!a)
            return a.error();
        c.robustMean = a->mean;
        c.robustSd = a->sd;
        c.iterations = a->iterations;
        c.winsorised = a->winsorised;
        c.converged = a->converged;
    } else {
        auto q = qHampel(doses);
        if (!q)
            return q.error();
        c.robustMean = q->mean;
        c.robustSd = q->sd;
        c.roots = q->roots;
        c.medianTaken = q->medianTaken;
    }
    const long double s = c.robustSd;
    const long double p = static_cast<long double>(doses.size());
    const long double u = referenceDose ? 0.0L : 1.25L * s / std::sqrt(p);
    c.assigned = referenceDose ? *referenceDose : c.robustMean;
    c.uAssigned = static_cast<double>(u);
    const long double scale = std::sqrt(s * s + u * u);
    c.z.reserve(doses.size());
    for (double d : doses)
        c.z.push_back(static_cast<double>((d - static_cast<long double>(c.assigned)) / scale));
    return c;
}

ZScoreVerdict verdictOf(double z) {
    const double a = std::abs(z);
    if (a <= 2)
        return ZScoreVerdict::Satisfactory;
    if (a < 3)
        return ZScoreVerdict::Questionable;
    return ZScoreVerdict::Unsatisfactory;
}

std::string_view nameOf(ZScoreVerdict verdict) {
    switch (verdict) {
    case ZScoreVerdict::Satisfactory:
        return "satisfactory";
    case ZScoreVerdict::Questionable:
        return "questionable";
    case ZScoreVerdict::Unsatisfactory:
        return "unsatisfactory";
    }
    return "";
}

} // namespace karvela
