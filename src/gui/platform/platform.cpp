// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/platform/platform.h"

#include <utility>

#include "gui/platform/desktop_platform.h"

namespace karvela {

namespace {
// Keeps the one Platform in use in a function-local static, which platform() fills with a
// DesktopPlatform on first use and installPlatform() swaps.
std::unique_ptr<Platform> &current() {
    static std::unique_ptr<Platform> platform;
    return platform;
}
} // namespace

FileDialogSetup openFileDialog(QString objectName, QString title, QString filter,
                               QString defaultExtension) {
    return {std::move(objectName),
            FileDialogSetup::Kind::Open,
            std::move(title),
            std::move(filter),
            std::move(defaultExtension),
            QString(),
            false,
            false};
}

FileDialogSetup saveFileDialog(QString objectName, QString title, QString filter,
                               QString defaultExtension) {
    return {std::move(objectName),
            FileDialogSetup::Kind::Save,
            std::move(title),
            std::move(filter),
            std::move(defaultExtension),
            QString(),
            true,
            true};
}

FileDialogSetup reportDialog() {
    return saveFileDialog(QStringLiteral("SaveReportDialog"), QStringLiteral("Save Report As PDF"),
                          QStringLiteral("PDF documents (*.pdf)|*.pdf"), QStringLiteral(".pdf"));
}

Platform &platform() {
    auto &p = current();
    if (!p)
        p = std::make_unique<DesktopPlatform>();
    return *p;
}

// Returns null if no platform existed yet; installing null makes the next platform() call create a
// desktop one.
std::unique_ptr<Platform> installPlatform(std::unique_ptr<Platform> replacement) {
    // Moved out first, since assigning over it would destroy the old platform.
    auto previous = std::move(current());
    current() = std::move(replacement);
    return previous;
}

} // namespace karvela
