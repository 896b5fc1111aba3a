// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/platform/notation.h"

#include "core/text/decimal_text.h"

#include <QLocale>

namespace karvela {

// Reads the default locale's decimal point on each call and hands it to the core formatters, whose
// std::string results are converted to QString.
char decimalSeparator() {
    return QLocale().decimalPoint() == QStringLiteral(".") ? '.' : ',';
}

QString localFormatData(double x, int n) {
    return QString::fromStdString(FormatData(x, n, decimalSeparator()));
}

QString localResultText(double x) {
    return QString::fromStdString(ResultText(x, decimalSeparator()));
}

} // namespace karvela
