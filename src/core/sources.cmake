# SPDX-License-Identifier: GPL-3.0-or-later
# Standard C++ only: no Qt, nothing of ours outside src/core.
set(karvela_core_sources
  src/core/actions/dicentric_action.cpp
  src/core/actions/fish_action.cpp
  src/core/actions/page_action.cpp
  src/core/calibration/calibration_curve.cpp
  src/core/calibration/counts_csv.cpp
  src/core/calibration/curve_file.cpp
  src/core/calibration/curve_fit.cpp
  src/core/calibration/dose_point.cpp
  src/core/calibration/file_error.cpp
  src/core/config/kvc_format.cpp
  src/core/dialogs/dialog_filter.cpp
  src/core/dose/dose_curve.cpp
  src/core/dose/yield_limits.cpp
  src/core/entry/field_validation.cpp
  src/core/entry/key_filter.cpp
  src/core/help/help_command.cpp
  src/core/painting/age_background.cpp
  src/core/painting/chromosome_fractions.cpp
  src/core/painting/colour_groups.cpp
  src/core/plot/plot_geometry.cpp
  src/core/text/decimal_text.cpp
)
