# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
)
list(APPEND karvela_ui_sources
  src/plot/plot_picture.cpp
)
