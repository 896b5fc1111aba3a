# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
  src/painting/age_background.cpp
  src/painting/chromosome_fractions.cpp
  src/painting/colour_groups.cpp
)
list(APPEND karvela_ui_sources
  src/painting/color_button.cpp
)
list(APPEND karvela_ui_sources
  src/painting/fish_painting.cpp
  src/painting/multi_painting.cpp
)
