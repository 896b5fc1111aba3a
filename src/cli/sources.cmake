# SPDX-License-Identifier: GPL-3.0-or-later
# The command line: the core and CLI11; --report opens the report library
# (src/report/report_library.cpp) at run time through its Qt-free header.
set(karvela_cli_sources
  src/cli/atomic_file.cpp
  src/cli/curve_options.cpp
  src/cli/estimate_command.cpp
  src/cli/estimate_report.cpp
  src/cli/fit_command.cpp
  src/cli/interlab_command.cpp
  src/cli/json_case_writer.cpp
  src/cli/limits_command.cpp
  src/cli/main.cpp
  src/cli/read_file.cpp
  src/cli/report_library_loader.cpp
)
