// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Maximum-likelihood fit of a calibration curve to the cells themselves: every
// cell scored at dose D_i holds k aberrations with the negative-binomial
// probability of mean m_i = C + alpha·D_i + beta·D_i² (identity link) and size
// theta, so that Var k = m + m²/theta. The cells' distribution C0..Ck at every
// dose is needed; the dose totals of a sum of cells do not identify theta.
//
// For a fixed theta the coefficients solve sum_i x_i (X_i - N_i·m_i) / V_i = 0
// (x_i = (1, D_i, D_i²), V_i = m_i + m_i²/theta), by scoring steps and then
// Newton's steps with the observed information, ending on the coefficients'
// step. Theta is the root of its profile score in ln theta, where the
// coefficients sit at their maximum for that theta, bracketed and found to
// 1e-14: the log-likelihood is too flat along theta to stop on its change (for
// the Barquinero counts a change of 2e-11 moves theta by 1e-3).
//
// The likelihood has a finite maximum only when the cells are over-dispersed
// against the Poisson curve: S0 = sum over cells of (k - m)² - k > 0, twice
// the score for 1/theta at 0. Otherwise the Poisson fit is the maximum.

#include "core/calibration/calibration_curve.h"
#include "core/calibration/curve_fit.h"
#include "core/calibration/dose_point.h"
#include "core/common/expected.h"

#include <span>

namespace karvela {

// The negative-binomial fit of the points with the options' model, fixed
// background and assay, given the Poisson fit of the same points and model
// (which has passed every check fitCurve makes): its curve starts the fit and
// its means test the over-dispersion. The curve's covariance is the inverse
// of the expected information at the maximum with theta held, sum N/V·x·x';
// theta's standard error is 1/sqrt of its observed information with the
// means held. The log-likelihood is over all cells (ln k! included), the AIC
// counts theta as a parameter, and phi is the Pearson ratio against Poisson
// counts at the fitted means. There is no deviance and no BIC: the cells'
// likelihood has no saturated model among the dose totals, nor one number of
// observations. Errors: counts that are not over-dispersed (notOverDispersed
// set), a maximum that is not found, or a curve no dose can be read off.
Expected<FitResult, FitError> fitNegativeBinomial(std::span<const DosePoint> points,
                                                  const FitOptions &options,
                                                  const FitResult &poisson);

// S0 = sum over all cells of (k - m)² - k, with m the yield of the curve at
// the cell's dose. Requires every point's distribution.
double overDispersionScore(std::span<const DosePoint> points, const CalibrationCurve &curve);

} // namespace karvela
