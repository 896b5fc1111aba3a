# SPDX-License-Identifier: GPL-3.0-or-later
# Standard C++ only: no Qt, nothing of ours outside src/core.
set(karvela_core_sources
  # What the window's start-up runs through, first: the linker lays the code
  # out in this order, and start-up code kept together costs fewer pages to load.
  src/core/text/decimal_text.cpp
  src/core/text/number_text.cpp
  src/core/painting/age_background.cpp
  src/core/painting/chromosome_fractions.cpp
  src/core/painting/colour_groups.cpp
  src/core/entry/field_validation.cpp
  src/core/entry/key_filter.cpp
  src/core/dialogs/dialog_filter.cpp
  src/core/help/help_command.cpp
  src/core/actions/dicentric_action.cpp
  src/core/actions/fish_action.cpp
  src/core/actions/page_action.cpp
  # What the commands, the other windows and the command line use.
  src/core/common/csv_fields.cpp
  src/core/common/file_error.cpp
  src/core/assessment/assess_cases.cpp
  src/core/assessment/case_assessment.cpp
  src/core/assessment/case_summary.cpp
  src/core/assessment/cases_csv.cpp
  src/core/assessment/cases_csv_writer.cpp
  src/core/assessment/exposure_curve.cpp
  src/core/assessment/partial_body.cpp
  src/core/assessment/plan_input.cpp
  src/core/assessment/results_csv.cpp
  src/core/assessment/screening.cpp
  src/core/assessment/translocation_scale.cpp
  src/core/assessment/whole_body.cpp
  src/core/calibration/calibration_curve.cpp
  src/core/calibration/counts_csv.cpp
  src/core/calibration/curve_file.cpp
  src/core/calibration/curve_fit.cpp
  src/core/calibration/dose_point.cpp
  src/core/calibration/fit_summary.cpp
  src/core/chart/case_charts.cpp
  src/core/chart/chart.cpp
  src/core/chart/fit_chart.cpp
  src/core/config/kvc_format.cpp
  src/core/dose/dose_curve.cpp
  src/core/dose/yield_limits.cpp
  src/core/plot/plot_geometry.cpp
  src/core/report/case_report.cpp
  src/core/report/fit_report.cpp
  src/core/report/page_report.cpp
  src/core/report/report_document.cpp
)
