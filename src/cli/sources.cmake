# SPDX-License-Identifier: GPL-3.0-or-later
# The command line: the core and CLI11, nothing of Qt.
set(karvela_cli_sources
  src/cli/atomic_file.cpp
  src/cli/fit_command.cpp
  src/cli/main.cpp
)
