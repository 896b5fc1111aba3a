// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Save Report As PDF..." of the File menu: the page in front as a report on
// paper.

#include "gui/platform/platform.h"

#include <QString>

class QWidget;

namespace karvela {

class AnalysisPage;

// Refuses, with a warning, a page without results or whose inputs changed
// since its results were calculated; else asks for a file and writes the
// report there, or tells why it could not.
void savePageReport(QWidget *parent, const AnalysisPage &page, const QString &pageName,
                    const FileDialogSetup &dialog);

} // namespace karvela
