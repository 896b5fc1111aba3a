# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND karvela_core_sources
)
list(APPEND karvela_ui_sources
  src/results/copy_command.cpp
  src/results/result_label.cpp
)
