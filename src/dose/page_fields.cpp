// SPDX-License-Identifier: GPL-3.0-or-later
#include "dose/page_fields.h"

#include "app/decimal_text.h"
#include "platform/platform.h"

#include <QLineEdit>

namespace karvela {

// Turns the text of a page's parameter fields into optional numbers and decides from two raw texts
// whether an exposure counts as protracted; an unreadable decimal brings up a warning here, an
// unreadable count does not.
std::optional<std::int32_t> readCount(const QLineEdit *field) {
    return countFieldValue(field->text().toStdString());
}

std::optional<double> readDecimal(QWidget *window, const QLineEdit *field, const QString &quantity,
                                  char separator) {
    const auto value = decimalFieldValue(field->text().toStdString(), separator);
    if (!value) {
        platform().showWarning(
            window, QStringLiteral("Sorry, the value of \"%1\" cannot be read as a number.")
                        .arg(quantity));
    }
    // Still empty after the warning, so the caller has to test it before use.
    return value;
}

bool isProtracted(const QLineEdit *time, const QLineEdit *time0) {
    return !time->text().isEmpty() && time->text() != QStringLiteral("0") &&
           !time0->text().isEmpty();
}

} // namespace karvela
