// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Case Assessment window's fields as its two control files make them:
// named line edits and check boxes, a number in the user's notation, and a
// curve's coefficient and covariance fields.

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <array>

namespace karvela::assessment_fields {

QLineEdit *edit(const QString &name, const QString &text = {});
QCheckBox *check(const QString &name, const QString &caption, bool checked = false);
// A number written with a point, in the user's notation.
QString decimalText(const char *pointText);

struct CoefficientFields {
    QLineEdit *c = nullptr;
    QLineEdit *alpha = nullptr;
    QLineEdit *beta = nullptr;
    std::array<QLineEdit *, 6> covariance{};
    QLabel *inUse = nullptr;
};

// Rows 2 to 5 of a curve's grid of six columns: C, alpha and beta, the six
// values of their covariance and the line that says which curve is in use.
// The fields are named name + "CEdit" and so on, their covariance's
// covarianceName + "CCEdit" and so on.
CoefficientFields coefficientFields(QGridLayout *grid, const QString &name,
                                    const QString &covarianceName, const QString &inUseName);

} // namespace karvela::assessment_fields
