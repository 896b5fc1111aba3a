// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace karvela {

// The face the window was designed in, Tahoma, where it is installed; else
// DejaVu Sans, which stands in for it. Decided once: asking the font matcher
// for a face that is missing costs a fallback search every time.
const QString &windowFontFamily();

} // namespace karvela
