// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading the parameter fields of a page, shared by the Calculate actions.

#include <QString>

#include <cstdint>
#include <optional>

#include <array>
#include <utility>

class QLineEdit;
class QWidget;
class TForm1;

namespace karvela {

class ResultLabel;

// What a page's Calculate and Plotting actions check before anything else.
struct CountChecks {
    QLineEdit *counted;
    QLineEdit *cells;
    QLineEdit *beta;
    QLineEdit *alpha;
    // The painted fraction that must lie in (0, 0.99999]; none on the dicentric page.
    std::optional<double> paintedFraction;
    const char *cellsZeroMessage;
    std::array<ResultLabel *, 3> doseLabels;
    std::array<double *, 3> doses;
};

// The counts when the action may go on. Otherwise shows the messages of the
// failed checks in their order, puts "100" back into a cells field that held
// 0 and, when calculating with no aberrations, sets the doses to 0.
std::optional<std::pair<std::int32_t, std::int32_t>>
checkCounts(TForm1 &form, const CountChecks &checks, bool calculating);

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
