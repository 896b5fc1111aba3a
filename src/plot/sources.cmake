# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
  src/plot/plot_geometry.cpp
)
list(APPEND karvela_ui_sources
  src/plot/plot_picture.cpp
  src/plot/plot_painter.cpp
  src/plot/picture_export.cpp
  src/plot/page_plots.cpp
)
