// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whole-body doses after an exposure to gamma rays and neutrons at once (a
// criticality accident). The dicentrics of the two components add up:
//   y = C + alpha_g·Dg + beta_g·Dg² + alpha_n'·Dn + beta_n'·Dn²,  Dn = Dg/R,
// with R the ratio of the gamma to the neutron dose, which the accident's
// physics gives. The neutron curve was measured with a beam whose dose is
// partly photons (the fraction P); its pure-neutron coefficients take the
// gamma curve's share out. Both curves saw the same spontaneous yield, so the
// background is the mean of their two C.
//
// The limits are delta-method ones over both curves' covariances and the
// yield's variance, D -/+ 1.96·sd_D with negatives 0. Neutron dicentrics are
// over-dispersed: the yield's standard error is sqrt(s²/N) whenever the
// distribution is known and DI >= 1, as yieldStandardError gives it.
//
// Only dicentrics and acute exposures: refusing translocations and a
// protracted exposure is the callers' job (they have the assay and the plan),
// with MixedFieldTranslocationNote and MixedFieldProtractionNote as the
// reasons they show. An estimate asked with a protracted curve says the same
// rather than reading a dose off it.

#include "core/assessment/case_summary.h"
#include "core/assessment/exposure_curve.h"
#include "core/assessment/whole_body.h"

#include <optional>
#include <string>
#include <string_view>

namespace karvela {

struct MixedField {
    double gammaToNeutron = 1;     // R = gamma dose / neutron dose, > 0
    double beamPhotonFraction = 0; // P of the neutron curve's beam, 0 <= P < 1
};

inline constexpr std::string_view MixedFieldTranslocationNote =
    "the mixed gamma and neutron field method is for dicentrics only: its two curves and the "
    "yield it reads them at are dicentric ones";
inline constexpr std::string_view MixedFieldProtractionNote =
    "the mixed gamma and neutron field method is for an acute exposure only: it has no "
    "protraction factor for the sum of the gamma and neutron dicentrics";
// Limits from the gamma curve and the yield alone would leave out the neutron
// curve's uncertainty, which is most of it: they would pass for 95% limits
// and be far too narrow.
inline constexpr std::string_view MixedFieldNeutronCovarianceNote =
    "the neutron curve has no covariance, and the limits of the mixed field's doses need it: "
    "the gamma, neutron and total doses are given without limits; give a neutron curve fitted "
    "with its covariance";
inline constexpr std::string_view MixedFieldBackgroundNote =
    "the yield is not above the background C of the two curves: the gamma, neutron and total "
    "doses and their lower limits are 0, and the delta method has no upper dose limit";

// Why the field cannot be assessed: R not a positive finite number, or P not
// in [0, 1). Nothing when it can.
std::optional<std::string> unusableMixedFieldReason(const MixedField &field);

// The neutron curve without its beam's photons: alpha_n' = (alpha_n -
// P·alpha_g)/(1 - P), beta_n' = (beta_n - P²·beta_g)/(1 - P)². A negative
// coefficient is the photons' share measured larger than the beam's whole
// yield (always so for beta of a linear neutron curve with P > 0): it is 0
// and held there, so that neither curve's uncertainty moves it.
struct PureNeutronCurve {
    double alpha = 0;
    double beta = 0;
    bool alphaHeld = false; // set to 0 from a negative value
    bool betaHeld = false;
};

// Requires !unusableMixedFieldReason(field).
PureNeutronCurve pureNeutronCurve(const ExposureCurve &gamma, const ExposureCurve &neutron,
                                  const MixedField &field);

struct MixedFieldEstimate {
    double background = 0; // C = (C_g + C_n)/2
    PureNeutronCurve neutronCurve;
    Bounds yield; // y -/+ 1.96·sd_y
    Bounds gammaDose;
    Bounds neutronDose;
    Bounds totalDose;
    // Why a part is absent, when one is.
    std::optional<std::string> note;
};

// The doses of a case (summarizeCase(counts) of dicentric counts) in the
// field. A field unusableMixedFieldReason refuses, or a curve with a
// protraction factor, gives no doses and the reason as the note. A neutron
// curve without a covariance gives the doses without limits, and says so.
MixedFieldEstimate estimateMixedField(const ExposureCurve &gamma, const ExposureCurve &neutron,
                                      const MixedField &field, const CaseSummary &summary);

} // namespace karvela
