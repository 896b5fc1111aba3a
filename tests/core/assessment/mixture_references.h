// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The in-vitro mixtures of Pujol et al. (2016) on the stored dicentric curve,
// with D0 = 2.7 Gy, as the core's and the command line's tests check them: the
// values to the digits the reference shows.

#include <array>
#include <cstdint>
#include <vector>

namespace karvela::testing {

struct MixtureReference {
    std::vector<std::int64_t> cells; // C0, C1, ...
    double hours;                    // of a protracted exposure with t0 = 2 h; 0: acute
    const char *w;
    const char *l1;
    const char *sd1;
    const char *l2;
    const char *sd2;
    // Lower, value, upper.
    std::array<const char *, 3> d1;
    std::array<const char *, 3> d2;
    std::array<const char *, 3> f1;
};

inline const MixtureReference MixtureReferences[] = {
    {{160, 55, 19, 17, 9, 4},
     0,
     "0.27715",
     "2.1416",
     "0.3245",
     "0.2269",
     "0.0672",
     {"4.7495", "5.6626", "6.5758"},
     {"1.1783", "1.7325", "2.2866"},
     {"0.4805", "0.6217", "0.7630"}},
    {{166, 76, 23, 13, 10},
     0,
     "0.25630",
     "1.7822",
     "0.3894",
     "0.3243",
     "0.0899",
     {"3.9834", "5.1511", "6.3188"},
     {"1.4811", "2.1029", "2.7247"},
     {"0.2856", "0.5159", "0.7463"}},
    // The sd of l2 is above l2 itself: its yield and dose limits stop at 0,
    // and the upper limit of F1 at 1.
    {{208, 61, 34, 17, 5, 1},
     0,
     "0.47677",
     "1.2815",
     "0.2183",
     "0.0341",
     "0.1078",
     {"3.5613", "4.3430", "5.1246"},
     {"0", "0.5735", "2.8385"},
     {"0.5308", "0.7864", "1"}},
    // The fit is the counts' alone; only the doses and F1 see G.
    {{160, 55, 19, 17, 9, 4},
     6,
     "0.27715",
     "2.1416",
     "0.3245",
     "0.2269",
     "0.0672",
     {"6.9359", "8.2753", "9.6146"},
     {"1.6427", "2.4608", "3.2789"},
     {"0.6566", "0.7676", "0.8787"}},
};

} // namespace karvela::testing
