// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/window_font.h"

#include <QFontDatabase>

namespace karvela {

// Picks Tahoma if the font database has it, otherwise DejaVu Sans, and keeps the first call's
// choice from then on.
const QString &windowFontFamily() {
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Tahoma"))
                                      ? QStringLiteral("Tahoma")
                                      : QStringLiteral("DejaVu Sans");
    return family;
}

} // namespace karvela
