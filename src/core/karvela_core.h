// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Karvela's core: everything the program decides, in standard C++ only.
//
// How the layers fit: this library, karvela_core, knows nothing of Qt and
// nothing of ours outside src/core. The window (src/gui, karvela_gui) and the
// command line build on it and never the other way round: the window's page
// handlers read their controls, hand the texts to a decision of this core
// (src/core/actions), and replay the ordered steps it returns (warnings,
// field resets, label texts); the command line reads files and prints what
// the same functions compute. So every rule, number and message is written
// once, here, and tested here without a display.
//
// The concerns, one folder each:
//   text/      decimal notation, FormatData and ResultText, field-text values
//   entry/     key filters and the validation walk of the parameter fields
//   dose/      yield limits, genome conversion, protraction, the dose solver
//   actions/   what "Calculate" and "Plotting..." do on each page
//   painting/  chromosome fractions, fp and K, colour groups, age background
//   plot/      the dose-response plot as a list of marks
//   chart/     charts as data (axes, lines, bands, markers) for the windows
//              and reports: the curve with a case on it, the triage chart
//   config/    the .kvc parameter file
//   common/    Expected, FileError and the CSV tokenizer: what every reader
//              and the command line share
//   calibration/  dose points, the fit of a calibration curve with its
//              uncertainty, the counts CSV and the curve file
//   assessment/   a case's dose by the textbook methods, partial-body
//              exposure, translocation scale, screening limits, cases CSV
//   report/    reports as data for a painter to lay out: the case report
//   messages/  every text a message box shows, and its captions
//   help/, dialogs/  the help command line and the file dialogs' filters
// This header includes them all, for a program that wants the whole core.

#include "core/actions/dicentric_action.h"
#include "core/actions/fish_action.h"
#include "core/actions/page_action.h"
#include "core/assessment/case_assessment.h"
#include "core/assessment/case_summary.h"
#include "core/assessment/cases_csv.h"
#include "core/assessment/exposure_curve.h"
#include "core/assessment/partial_body.h"
#include "core/assessment/results_csv.h"
#include "core/assessment/screening.h"
#include "core/assessment/translocation_scale.h"
#include "core/assessment/whole_body.h"
#include "core/calibration/calibration_curve.h"
#include "core/calibration/counts_csv.h"
#include "core/calibration/curve_file.h"
#include "core/calibration/curve_fit.h"
#include "core/calibration/dose_point.h"
#include "core/chart/case_charts.h"
#include "core/chart/chart.h"
#include "core/config/kvc_format.h"
#include "core/dialogs/dialog_filter.h"
#include "core/dose/dose_curve.h"
#include "core/dose/yield_limits.h"
#include "core/entry/field_validation.h"
#include "core/entry/key_filter.h"
#include "core/help/help_command.h"
#include "core/messages/messages.h"
#include "core/painting/age_background.h"
#include "core/painting/chromosome_fractions.h"
#include "core/painting/colour_groups.h"
#include "core/plot/plot_geometry.h"
#include "core/report/case_report.h"
#include "core/report/report_document.h"
#include "core/text/decimal_text.h"
#include "core/text/number_text.h"
