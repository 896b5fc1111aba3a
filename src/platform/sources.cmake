# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
  src/platform/dialog_filter.cpp
)
list(APPEND karvela_ui_sources
  src/platform/platform.cpp
  src/platform/desktop_platform.cpp
  src/platform/safe_save.cpp
)
