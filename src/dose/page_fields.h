// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading the parameter fields of a page, shared by the Calculate actions.

#include <QString>

#include <cstdint>
#include <optional>

class QLineEdit;
class QWidget;

namespace karvela {

// A count field's number; nothing when the field holds no number.
std::optional<std::int32_t> readCount(const QLineEdit *field);

// A decimal field's number. When its text is no number, a warning naming the
// quantity is shown and nothing is returned.
std::optional<double> readDecimal(QWidget *window, const QLineEdit *field, const QString &quantity,
                                  char separator);

// Protracted exposure is chosen on the texts: a t that is not empty and not
// exactly "0" ("0.0" and "00" count as times) and a t0 that is not empty.
bool isProtracted(const QLineEdit *time, const QLineEdit *time0);

} // namespace karvela
