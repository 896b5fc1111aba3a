# SPDX-License-Identifier: GPL-3.0-or-later
# The reports on paper and the charts they hold: Qt Gui without Widgets, so
# that karvela-cli can write a report without the window's libraries.
set(karvela_report_sources
  src/gui/chart/chart_painter.cpp
  src/gui/report/pdf_report.cpp
  src/gui/report/report_application.cpp
)
