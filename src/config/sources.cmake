# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
  src/config/kvc_format.cpp
)
list(APPEND karvela_ui_sources
  src/config/config_commands.cpp
)
