// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/assessment/plan_input.h"

#include "core/assessment/bayes_prior.h"
#include "core/assessment/mixed_field.h"
#include "core/text/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace karvela {

namespace {

// A number, or why the field holds none.
Expected<double, PlanInputError> numberIn(PlanField field, const std::string &text,
                                          NumberStyle style, char separator) {
    if (style == NumberStyle::Field && text.empty())
        return PlanInputError{field, PlanErrorKind::Empty, text, {}};
    const auto value = planNumber(text, style, separator);
    if (!value)
        return PlanInputError{field, PlanErrorKind::NotANumber, text, {}};
    return *value;
}

// Whole years from 0 to 150, in digits alone.
std::optional<int> ageIn(const std::string &text, NumberStyle style) {
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || (style == NumberStyle::Field && text.size() > 3))
        return std::nullopt;
    std::int64_t years = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), years);
    if (ec != std::errc() || end != text.data() + text.size() || years > 150)
        return std::nullopt;
    return static_cast<int>(years);
}

void readBayesInput(const PlanInput &input, AssessmentPlan &plan,
                    std::vector<PlanInputError> &errors) {
    if (input.assay.assay == Assay::Translocation)
        errors.push_back({PlanField::BayesMethod,
                          PlanErrorKind::Refused,
                          {},
                          std::string(BayesTranslocationNote)});
    if (input.prior) {
        const auto prior = parseBayesPrior(*input.prior);
        if (prior)
            plan.prior = *prior;
        else
            errors.push_back(
                {PlanField::Prior, PlanErrorKind::Refused, *input.prior, prior.error().message});
    }
    if (input.doseBands) {
        const auto bands = parseDoseBands(*input.doseBands);
        if (bands)
            plan.doseBands = *bands;
        else
            errors.push_back({PlanField::DoseBands, PlanErrorKind::Refused, *input.doseBands,
                              bands.error().message});
    }
}

} // namespace

std::optional<double> planNumber(std::string_view text, NumberStyle style, char separator) {
    if (style == NumberStyle::Field) {
        const auto value = decimalFieldValue(text, separator);
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        return value;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value == 0 ? 0.0 : value;
}

Expected<PlanCurve, std::vector<PlanInputError>> readCurveInput(const CurveInput &input,
                                                                NumberStyle style, char separator) {
    std::vector<PlanInputError> errors;
    PlanCurve out;
    CalibrationCurve curve;
    if (input.curve) {
        curve = *input.curve;
        out.assay = curve.assay;
        out.highestCalibrationDose = highestCalibrationDose(curve);
    } else {
        constexpr PlanField fields[] = {PlanField::CoefficientC, PlanField::CoefficientAlpha,
                                        PlanField::CoefficientBeta};
        const std::size_t n = std::min<std::size_t>(input.coefficients.size(), 3);
        for (std::size_t i = 0; i < n; ++i) {
            const auto value = numberIn(fields[i], input.coefficients[i], style, separator);
            if (value)
                curve.coefficients[i] = *value;
            else
                errors.push_back(value.error());
        }
        if (n == 2)
            curve.model = Model::Linear;
        if (input.covariance) {
            CovarianceValues values{};
            for (std::size_t i = 0; i < values.size(); ++i) {
                const auto value =
                    numberIn(PlanField::Covariance, (*input.covariance)[i], style, separator);
                if (!value) {
                    errors.push_back(value.error());
                    break;
                }
                values[i] = *value;
            }
            curve.covariance = covarianceOf(values);
        }
    }
    const bool curveRead = errors.empty();

    std::optional<Protraction> protraction;
    if (input.time) {
        const auto t = numberIn(PlanField::Time, *input.time, style, separator);
        const auto t0 = numberIn(PlanField::Time0, input.time0, style, separator);
        if (!t)
            errors.push_back(t.error());
        if (!t0)
            errors.push_back(t0.error());
        if (t && t0)
            protraction = Protraction{*t, *t0};
    }
    if (!curveRead)
        return errors;
    // The curve's own faults first, then those of the time it is read for.
    auto exposure = exposureCurve(curve, std::nullopt);
    if (!exposure) {
        errors.push_back({PlanField::Curve, PlanErrorKind::Refused, {}, exposure.error()});
        return errors;
    }
    if (input.time && !protraction)
        return errors;
    if (protraction) {
        exposure = exposureCurve(curve, protraction);
        if (!exposure) {
            errors.push_back(
                {PlanField::Protraction, PlanErrorKind::Refused, {}, exposure.error()});
            return errors;
        }
    }
    out.exposure = *exposure;
    out.protraction = protraction;
    return out;
}

Expected<PlanAssay, AssayInputErrors> readAssayInput(const AssayInput &input, NumberStyle style,
                                                     char separator) {
    PlanAssay out;
    out.assay = input.assay;
    if (input.assay != Assay::Translocation)
        return out;
    AssayInputErrors failed;
    bool factorRead = true;
    if (input.fg) {
        const auto fg = numberIn(PlanField::Fg, *input.fg, style, separator);
        if (!fg) {
            failed.errors.push_back(fg.error());
            factorRead = false;
        } else if (!(*fg > 0 && *fg <= 1)) {
            failed.errors.push_back({PlanField::Fg, PlanErrorKind::OutOfRange, *input.fg, {}});
            factorRead = false;
        } else if (const auto k = genomeFactorOf(*fg); !k) {
            failed.errors.push_back({PlanField::Fg, PlanErrorKind::TooSmall, *input.fg, k.error()});
            factorRead = false;
        } else {
            out.fg = *fg;
            out.k = *k;
        }
    }
    if (input.paint) {
        const auto k = paintingK(*input.paint, input.sex);
        if (!k) {
            failed.errors.push_back(
                {PlanField::Paint, PlanErrorKind::Refused, *input.paint, k.error()});
            factorRead = false;
        } else {
            out.k = *k;
            out.fg = 1 / *k;
        }
    }
    if (input.backgroundCount) {
        const auto xc =
            numberIn(PlanField::BackgroundCount, *input.backgroundCount, style, separator);
        if (!xc)
            failed.errors.push_back(xc.error());
        else if (*xc < 0)
            failed.errors.push_back(
                {PlanField::BackgroundCount, PlanErrorKind::Negative, *input.backgroundCount, {}});
        else
            out.backgroundCount = *xc;
    }
    if (input.age) {
        const auto years = ageIn(*input.age, style);
        if (!years) {
            failed.errors.push_back({PlanField::Age, PlanErrorKind::OutOfRange, *input.age, {}});
        } else {
            BackgroundFactors factors;
            factors.age = *years;
            factors.sex = input.sex;
            factors.smoker = input.smoker;
            factors.ethnicity = input.ethnicity;
            factors.region = input.region;
            out.sigurdson = factors;
        }
    }
    if (failed.errors.empty())
        return out;
    if (factorRead)
        failed.k = out.k;
    return failed;
}

Expected<double, PlanInputError> readD0Input(const std::string &text, NumberStyle style,
                                             char separator) {
    const auto d0 = numberIn(PlanField::D0, text, style, separator);
    if (!d0)
        return d0.error();
    if (!(*d0 > 0))
        return PlanInputError{PlanField::D0, PlanErrorKind::NotPositive, text, {}};
    return *d0;
}

namespace {

// The field's errors after the rest of the plan is read, so that they come
// last, as MixedField and what follows it do in PlanField.
void readMixedFieldInput(const MixedFieldInput &input, NumberStyle style, char separator,
                         const std::optional<PlanCurve> &gamma, Assay assay, AssessmentPlan &plan,
                         std::vector<PlanInputError> &errors) {
    if (assay != Assay::Dicentric)
        errors.push_back({PlanField::MixedField,
                          PlanErrorKind::Refused,
                          {},
                          std::string(MixedFieldTranslocationNote)});
    else if (gamma && gamma->protraction)
        errors.push_back({PlanField::MixedField,
                          PlanErrorKind::Refused,
                          {},
                          std::string(MixedFieldProtractionNote)});
    CurveInput neutronInput = input.neutron;
    neutronInput.time.reset();
    const auto neutron = readCurveInput(neutronInput, style, separator);
    if (!neutron)
        for (PlanInputError e : neutron.error()) {
            e.field = PlanField::NeutronCurve;
            errors.push_back(std::move(e));
        }
    MixedField field;
    const auto ratio = numberIn(PlanField::GammaNeutronRatio, input.ratio, style, separator);
    if (!ratio)
        errors.push_back(ratio.error());
    else if (!(*ratio > 0))
        errors.push_back(
            {PlanField::GammaNeutronRatio, PlanErrorKind::NotPositive, input.ratio, {}});
    else
        field.gammaToNeutron = *ratio;
    const auto p = numberIn(PlanField::PhotonFraction, input.photonFraction, style, separator);
    if (!p)
        errors.push_back(p.error());
    else if (!(*p >= 0 && *p < 1))
        errors.push_back(
            {PlanField::PhotonFraction, PlanErrorKind::OutOfRange, input.photonFraction, {}});
    else
        field.beamPhotonFraction = *p;
    if (neutron && ratio && p)
        plan.mixedField = AssessmentPlan::NeutronField{neutron->exposure, field};
}

} // namespace

Expected<PlanRead, PlanInputErrors> readPlanInput(const PlanInput &input) {
    PlanInputErrors failed;
    AssessmentPlan plan;
    auto curve = readCurveInput(input.curve, input.style, input.separator);
    if (curve) {
        plan.curve = curve->exposure;
        plan.curveAssay = curve->assay;
        plan.highestCalibrationDose = curve->highestCalibrationDose;
        failed.curve = *curve;
    } else {
        failed.errors = curve.error();
    }
    plan.methods = input.methods;
    plan.primary = input.primary.value_or(defaultPrimaryMethod(plan.curve));
    plan.partial = input.partial;
    plan.heterogeneous = input.heterogeneous;
    if (input.d0) {
        const auto d0 = readD0Input(*input.d0, input.style, input.separator);
        if (d0)
            plan.d0 = *d0;
        else
            failed.errors.push_back(d0.error());
    }
    auto assay = readAssayInput(input.assay, input.style, input.separator);
    if (assay) {
        plan.assay = assay->assay;
        plan.k = assay->k;
        plan.backgroundCount = assay->backgroundCount;
        plan.sigurdson = assay->sigurdson;
        failed.k = assay->k;
    } else {
        failed.k = assay.error().k;
        failed.errors.insert(failed.errors.end(), assay.error().errors.begin(),
                             assay.error().errors.end());
    }
    if (input.mixedField)
        readMixedFieldInput(*input.mixedField, input.style, input.separator, failed.curve,
                            input.assay.assay, plan, failed.errors);
    const bool bayes =
        plan.primary == Method::Bayes ||
        std::find(plan.methods.begin(), plan.methods.end(), Method::Bayes) != plan.methods.end();
    if (bayes)
        readBayesInput(input, plan, failed.errors);
    if (!failed.errors.empty())
        return failed;
    return PlanRead{std::move(plan), failed.curve->protraction};
}

} // namespace karvela
