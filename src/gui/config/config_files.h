// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Save File Config..." and "Open File Config...": the parameters of the FISH
// page's last calculation and its background, in a small text file.

#include "core/config/kvc_format.h"

#include <optional>

class QWidget;

namespace karvela {

struct FileDialogSetup;

// Asks for a file name and writes values there; tells the user when the file
// could not be written.
void saveConfigFile(QWidget *window, const FileDialogSetup &dialog, const KvcValues &values);
// Asks for a file name and reads the values from it. Nothing after a cancel;
// nothing, and a message, when the file cannot be read or is no configuration.
std::optional<KvcValues> openConfigFile(QWidget *window, const FileDialogSetup &dialog);

} // namespace karvela
