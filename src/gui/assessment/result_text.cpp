// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/assessment/result_text.h"

#include "core/text/number_text.h"

namespace karvela {

// Writes numbers through fixedText; the overload for optional values hands a present number to the
// plain one and dashes an absent one.
QString resultText(double x, int decimals, char separator) {
    return QString::fromStdString(fixedText(x, decimals, separator));
}

QString resultText(const std::optional<double> &x, int decimals, char separator) {
    return x ? resultText(*x, decimals, separator) : QStringLiteral("\u2013");
}

} // namespace karvela
