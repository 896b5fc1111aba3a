# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
  src/app/decimal_text.cpp
)
list(APPEND karvela_ui_sources
  src/app/formula_picture.cpp
  src/app/controls.cpp
  src/app/designed_area.cpp
  src/app/dose_block.cpp
  src/app/page.cpp
  src/app/tform1.cpp
  src/app/dicentric_page.cpp
  src/app/fish_page.cpp
  src/app/multi_page.cpp
  src/app/startup.cpp
  src/app/window_font.cpp
)
