// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every text the program shows in a message box, word for word as users know
// them: some end in a blank, some spell a word their own way, and the two
// "Cell" warnings differ only in that blank. Kept in one place so that no copy
// drifts from another; the window and the pure decisions both take them from
// here.

#include <string>
#include <string_view>

namespace karvela::messages {

// ---- captions of the message boxes ------------------------------------------
inline constexpr char WarningCaption[] = "Warning";
inline constexpr char ErrorCaption[] = "Error";
inline constexpr char NoImageCaption[] = "No image";

// ---- Calculate and Plotting ---------------------------------------------------
inline constexpr char ParametersMissing[] = "Sorry, It is not entered one or more parametres.";
// The dicentric and multicolour pages end this one with a blank, the
// single-colour FISH page does not.
inline constexpr char CellsZero[] = "Sorry, \"Cell\" it can not be equal to zero. ";
inline constexpr char CellsZeroFish[] = "Sorry, \"Cell\" it can not be equal to zero.";
inline constexpr char BetaZero[] = "Sorry, \"Beta\" it can not be equal to zero. ";
inline constexpr char Time0Zero[] = "Sorry, \"t0\" it can not be equal to zero.";
inline constexpr char NoChromosome[] = "Sorry, Any chromosome is noted.";
inline constexpr char AllChromosomes[] = "Sorry, All chromosomes cannot be noted.";

// A decimal field whose text the entry rules let through but that is no
// number (a lone separator); quantity is "Beta", "Alpha", "A", "t" or "t0".
inline std::string unreadableNumber(std::string_view quantity) {
    std::string text = "Sorry, the value of \"";
    text += quantity;
    text += "\" cannot be read as a number.";
    return text;
}

// ---- background of the FISH pages ---------------------------------------------
// The entered background chosen with its field left empty; no "Sorry" here.
inline constexpr char BackgroundMissing[] = "It is not entered one or more parametres.";

// ---- entry fields ---------------------------------------------------------------
// Each follows the character it is about, with no blank between.
inline constexpr char InadmissibleSymbol[] = "- an inadmissible symbol";
inline constexpr char EnteredManyTimes[] = "- this symbol is entered many times";

// ---- files and pictures ---------------------------------------------------------
// Followed by the file name.
inline constexpr char CannotSaveFile[] = "Cannot save file ";
inline constexpr char CannotLoadFile[] = "Cannot Load file ";
inline constexpr char DrawPlotFirst[] = "Please draw the plot, before save";
// Followed by what the picture writer said.
inline constexpr char PictureSaveFailed[] = "Error: ";

inline std::string folderMissing(std::string_view path) {
    std::string text = "The folder of \"";
    text += path;
    text += "\" does not exist.";
    return text;
}

// ---- the Calibration window ------------------------------------------------
inline constexpr char NoCurveYet[] = "Fit a curve, or open one, first.";
inline constexpr char NoPointsYet[] = "The table holds no dose points to save.";
inline constexpr char BackgroundUnreadable[] =
    "The fixed background C is no number. Enter it as a yield per cell, such as 0.001.";
inline constexpr char CoefficientTooLong[] =
    "A coefficient of the curve is too large for the fields of that page.";
// Asked before typed dose points would be lost: Save, Discard, Cancel.
inline constexpr char UnsavedPointsCaption[] = "Unsaved dose points";
inline constexpr char UnsavedPoints[] =
    "The dose points have changes that are saved in no counts file or curve file. "
    "Save them as a counts file first?";
// Asked when counts are imported into a table that holds points: Append, Replace, Cancel.
inline constexpr char ImportIntoPointsCaption[] = "Import Counts";
inline constexpr char ImportIntoPoints[] =
    "The table already holds dose points. Append the imported points below them, "
    "or replace them?";
// Followed by the file name.
inline constexpr char CannotReadFile[] = "Cannot read the file ";
// Followed by the file name, ": " and the reason.
inline constexpr char CannotWriteFile[] = "Cannot write the file ";

// ---- reports of the pages ----------------------------------------------------
inline constexpr char NoResultsToReport[] =
    "This page shows no results yet. Press \"Calculate\" first.";
inline constexpr char ResultsOfOtherInputs[] =
    "The inputs have changed since the results were calculated. Press \"Calculate\" again, "
    "so that the report shows the results of these inputs.";

} // namespace karvela::messages
