# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
  src/dose/yield_limits.cpp
  src/dose/dose_curve.cpp
)
list(APPEND karvela_ui_sources
  src/dose/page_fields.cpp
  src/dose/dicentric_action.cpp
  src/dose/fish_action.cpp
)
