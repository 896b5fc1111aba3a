// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The published Bayesian doses, as the core's and the command line's tests
// check them: on the stored dicentric curve (with its covariance, or without
// it for the Poisson likelihood) or Example 3(a)'s curve, each value to the
// digits the reference shows.

#include <array>
#include <cstdint>
#include <vector>

namespace karvela::testing {

enum class BayesReferenceCurve { Stored, StoredWithoutCovariance, Example3a };

struct BayesReference {
    const char *name;
    BayesReferenceCurve curve;
    double hours; // of a protracted exposure with t0 = 2 h; 0: acute
    std::int64_t cells;
    std::int64_t aberrations;
    const char *prior; // as --prior takes it
    const char *bands; // as --bands takes it
    // HPD lower, mode, HPD upper, mean, sd.
    std::array<const char *, 5> values;
    // The bands' probabilities; none where the reference gives none.
    std::vector<const char *> probabilities;
};

inline const BayesReference BayesReferences[] = {
    {"example 3(a)",
     BayesReferenceCurve::Example3a,
     0,
     1811,
     102,
     "uniform:0,10",
     "1,1.4",
     {"1.274756", "1.430159", "1.590862", "1.432226", "0.080632"},
     {"1.37e-8", "0.347201", "0.652799"}},
    {"example 1",
     BayesReferenceCurve::Stored,
     0,
     361,
     100,
     "uniform:0,10",
     "1,2",
     {"1.718280", "1.931054", "2.156797", "1.936115", "0.111915"},
     {"8.7e-22", "0.719541", "0.280459"}},
    {"example 2",
     BayesReferenceCurve::Stored,
     0,
     264,
     200,
     "uniform:0,10",
     "1,2",
     {"3.027067", "3.300445", "3.594617", "3.308555", "0.144883"},
     {"0", "3.2e-27", "1"}},
    {"example 1, gamma prior",
     BayesReferenceCurve::Stored,
     0,
     361,
     100,
     "gamma:4,2",
     "1,2",
     {"1.714291", "1.925559", "2.149629", "1.930555", "0.111104"},
     {"7.8e-22", "0.737185", "0.262815"}},
    {"example 1, Poisson",
     BayesReferenceCurve::StoredWithoutCovariance,
     0,
     361,
     100,
     "uniform:0,10",
     "1,2",
     {"1.729564", "1.931261", "2.139696", "1.933894", "0.104662"},
     {"2.6e-23", "0.737748", "0.262252"}},
    {"example 1, 6 h",
     BayesReferenceCurve::Stored,
     6,
     361,
     100,
     "uniform:0,10",
     "1,2",
     {"2.438345", "2.754469", "3.084921", "2.760063", "0.164973"},
     {}},
    {"2 in 1000",
     BayesReferenceCurve::Stored,
     0,
     1000,
     2,
     "uniform:0,10",
     "1,2",
     {"0", "0.034823", "0.157291", "0.067505", "0.047350"},
     {}},
    {"0 in 500, mode at 0",
     BayesReferenceCurve::Stored,
     0,
     500,
     0,
     "uniform:0,10",
     "1,2",
     {"0", "0", "0.163472", "0.059450", "0.052032"},
     {}},
    {"example 2, mode at the upper bound",
     BayesReferenceCurve::Stored,
     0,
     264,
     200,
     "uniform:1,3",
     "1,2",
     {"2.869099", "3", "3", "2.953556", "0.042039"},
     {}},
};

} // namespace karvela::testing
