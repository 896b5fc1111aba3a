// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace karvela {

// The ages, in years, that the age lists of the FISH pages offer, in order.
std::vector<int> ageListItems();
// The age chosen when the program starts.
inline constexpr int InitialAge = 18;

// The translocation yield expected without exposure at the given age in years:
// exp(-7.925) + exp(-9.284) * age * exp(0.01062 * age).
double ageBackground(int age);

} // namespace karvela
