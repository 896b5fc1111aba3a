// SPDX-License-Identifier: GPL-3.0-or-later
// A whole interlaboratory comparison as the command line makes it: the
// lab,dose table read, then each algorithm's assigned value, robust sd and
// z-scores, for 13 laboratories (a real round), 1000 and the 5000 the program
// takes at most. The Q method and Hampel's equation weigh every pair of
// laboratories, so their time grows with the square of the count; Algorithm
// A's is linear but for its median.

#include "core/interlab/interlab_comparison.h"
#include "core/interlab/lab_results_csv.h"
#include "core/text/number_text.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Two-decimal doses around 2.5 Gy with a few laboratories far out, as a
// proficiency round has them; the same table on every run.
std::string table(int labs) {
    std::mt19937_64 random(20270103);
    std::normal_distribution<double> dose(2.5, 0.15);
    std::string text = "lab,dose\n";
    for (int i = 0; i < labs; ++i) {
        double d = dose(random);
        if (i % 10 == 7)
            d += 1.0;
        text += 'L' + karvela::integerText(i + 1) + ',' +
                karvela::fixedText(d < 0 ? 0 : d, 2, '.') + '\n';
    }
    return text;
}

void compare(benchmark::State &state, karvela::InterlabAlgorithm algorithm) {
    const std::string text = table(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto read = karvela::readLabResultsCsv(text, "labs.csv");
        std::vector<double> doses;
        doses.reserve(read->labs.size());
        for (const auto &l : read->labs)
            doses.push_back(l.dose);
        auto result = karvela::compareLaboratories(doses, algorithm);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void AlgorithmA(benchmark::State &state) {
    compare(state, karvela::InterlabAlgorithm::A);
}
void QHampel(benchmark::State &state) {
    compare(state, karvela::InterlabAlgorithm::QHampel);
}

BENCHMARK(AlgorithmA)->Arg(13)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(QHampel)->Arg(13)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
