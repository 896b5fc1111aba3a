# SPDX-License-Identifier: GPL-3.0-or-later
# The window: Qt Widgets on top of the core.
set(karvela_gui_sources
  # What the start-up runs through, first: the linker lays the code out in this
  # order, and start-up code kept together costs the window fewer pages to load.
  src/gui/window/command_line.cpp
  src/gui/window/startup.cpp
  src/gui/window/tform1.cpp
  src/gui/window/window_icon.cpp
  src/gui/about/tform2.cpp
  src/gui/pages/analysis_page.cpp
  src/gui/pages/dicentric_layout.cpp
  src/gui/pages/dicentric_page.cpp
  src/gui/pages/fish_actions.cpp
  src/gui/pages/fish_background.cpp
  src/gui/pages/fish_layout.cpp
  src/gui/pages/fish_page.cpp
  src/gui/pages/multi_layout.cpp
  src/gui/pages/multi_page.cpp
  src/gui/pages/page_controls.cpp
  src/gui/widgets/color_button.cpp
  src/gui/widgets/controls.cpp
  src/gui/widgets/designed_area.cpp
  src/gui/widgets/dose_block.cpp
  src/gui/widgets/formula_picture.cpp
  src/gui/widgets/page.cpp
  src/gui/widgets/plot_picture.cpp
  src/gui/widgets/result_label.cpp
  src/gui/widgets/text_label.cpp
  src/gui/widgets/window_font.cpp
  src/gui/results/result_menu.cpp
  src/gui/entry/entry_fields.cpp
  src/gui/platform/browser_lookup.cpp
  src/gui/platform/desktop_platform.cpp
  src/gui/platform/notation.cpp
  src/gui/platform/platform.cpp
  src/gui/plot/page_plot.cpp
  src/gui/plot/plot_painter.cpp
  # The commands and windows opened later.
  src/gui/assessment/assessment_runner.cpp
  src/gui/assessment/case_assessment_window.cpp
  src/gui/assessment/case_report_command.cpp
  src/gui/assessment/long_work.cpp
  src/gui/assessment/cases_model.cpp
  src/gui/assessment/result_text.cpp
  src/gui/calibration/calibration_plot.cpp
  src/gui/calibration/calibration_window.cpp
  src/gui/chart/chart_view.cpp
  src/gui/widgets/window_placement.cpp
  src/gui/config/config_files.cpp
  src/gui/pages/page_reports.cpp
  src/gui/platform/safe_read.cpp
  src/gui/platform/safe_save.cpp
  src/gui/plot/picture_export.cpp
  src/gui/widgets/recent_files.cpp
  src/gui/widgets/table_editing.cpp
  src/gui/window/page_report_command.cpp
)
