# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
  src/painting/age_background.cpp
)
list(APPEND karvela_ui_sources
)
