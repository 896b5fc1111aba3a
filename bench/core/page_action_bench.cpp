// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/karvela_core.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One press of "Calculate" on the dicentric page with its default texts, from
// reading the field texts to the label texts: what the window and a batch of
// cases pay per calculation besides the widgets. The count moves on every call.
void BM_DicentricCalculate(benchmark::State &state) {
    karvela::PageFields fields{"20", "100", "0.04925", "0.01645", "0.000476", "", "2"};
    int n = 20;
    for (auto _ : state) {
        fields.counted = std::to_string(n);
        auto decision = karvela::decideDicentricCalculate(fields, {}, '.');
        if (decision.outcome != karvela::Outcome::Computed) {
            state.SkipWithError("the default texts did not compute");
            break;
        }
        benchmark::DoNotOptimize(decision);
        n = n < 600 ? n + 1 : 1;
    }
}
BENCHMARK(BM_DicentricCalculate);

// The same on the single-colour FISH page, protracted, with the age background.
void BM_FishCalculateProtracted(benchmark::State &state) {
    karvela::PageFields fields{"20", "100", "0.04925", "0.01645", "0", "1", "2"};
    karvela::PaintingInEffect painting;
    painting.paintedFraction = 0.229138;
    painting.factor = 2.757235;
    painting.background = 0.002386;
    int n = 20;
    for (auto _ : state) {
        fields.counted = std::to_string(n);
        auto decision = karvela::decideFishCalculate(karvela::FishPage::SingleColour, fields,
                                                     painting, {}, '.');
        if (decision.outcome != karvela::Outcome::Computed) {
            state.SkipWithError("the default texts did not compute");
            break;
        }
        benchmark::DoNotOptimize(decision);
        n = n < 600 ? n + 1 : 1;
    }
}
BENCHMARK(BM_FishCalculateProtracted);

} // namespace
