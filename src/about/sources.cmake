# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
  src/about/help_command.cpp
)
list(APPEND karvela_ui_sources
  src/about/help_commands.cpp
  src/about/tform2.cpp
  src/about/browser_lookup.cpp
)
