// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/config/config_files.h"

#include "core/messages/messages.h"
#include "gui/platform/platform.h"
#include "gui/platform/safe_read.h"
#include "gui/platform/safe_save.h"

namespace karvela {

namespace {

// A configuration file is six short lines; anything much larger is not one.
constexpr qint64 LargestConfigFile = 64 * 1024;

bool writeWhole(const QString &fileName, const std::string &contents) {
    return saveWhole(fileName, QByteArray::fromStdString(contents)).isEmpty();
}

} // namespace

void saveConfigFile(QWidget *window, const FileDialogSetup &dialog, const KvcValues &values) {
    const auto fileName = platform().chooseFile(window, dialog);
    if (!fileName)
        return;
    // Written beside the old file and put in its place only when complete, so
    // a failed save leaves an existing file as it was.
    if (!writeWhole(*fileName, writeKvc(values)))
        platform().showError(window, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotSaveFile) + *fileName);
}

std::optional<KvcValues> openConfigFile(QWidget *window, const FileDialogSetup &dialog) {
    const auto fileName = platform().chooseFile(window, dialog);
    if (!fileName)
        return std::nullopt;
    // Every value is checked before any is used: a bad file changes nothing.
    const auto contents = readRegularFile(*fileName, LargestConfigFile);
    const auto values = contents ? parseKvc(*contents) : std::nullopt;
    if (!values)
        platform().showError(window, QString::fromUtf8(messages::ErrorCaption),
                             QString::fromUtf8(messages::CannotLoadFile) + *fileName);
    return values;
}

} // namespace karvela
