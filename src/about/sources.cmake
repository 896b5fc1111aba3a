# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
)
list(APPEND karvela_ui_sources
  src/about/tform2.cpp
)
