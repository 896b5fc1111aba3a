# SPDX-License-Identifier: GPL-3.0-or-later
# The reports on paper and the charts they hold: Qt Gui without Widgets, so
# that karvela-cli can write a report without the window's libraries.
set(karvela_report_sources
  src/report/chart_painter.cpp
  src/report/pdf_report.cpp
  src/report/report_application.cpp
)
