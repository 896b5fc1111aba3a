# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
  src/entry/key_filter.cpp
  src/entry/field_validation.cpp
)
list(APPEND karvela_ui_sources
  src/entry/field_handlers.cpp
)
