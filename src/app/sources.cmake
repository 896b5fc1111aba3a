# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
  src/app/decimal_text.cpp
)
list(APPEND karvela_ui_sources
  src/app/formula_picture.cpp
)
