// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window side of the parameter fields: the key filters see a typed
// character before the field does, the validations see every change of the
// text, pastes and drops included.

#include <QHash>
#include <QObject>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace karvela {

enum class KeyFilterKind;
enum class Parameter;

// The key filters of one page's fields.
class FieldKeyFilters : public QObject {
    Q_OBJECT
public:
    explicit FieldKeyFilters(QObject *parent) : QObject(parent) {}

    // Runs the key filter of its kind on every key typed into field.
    void watch(QLineEdit *field, KeyFilterKind kind);

    // The filters of the counts, the coefficients and the times, run before a
    // typed character reaches the text. True when the key was swallowed or
    // replaced.
    bool Edit1KeyPress(QLineEdit *field, QKeyEvent *key);
    bool Edit3KeyPress(QLineEdit *field, QKeyEvent *key);
    bool Edit6KeyPress(QLineEdit *field, QKeyEvent *key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QObject *, KeyFilterKind> m_kinds;
};

// Validation of a field's new text. Each message is shown over window, and
// the field reset to its default, before the walk goes on; the walk itself
// goes over the text as it was.
void validateCount(QWidget *window, QLineEdit *field, Parameter parameter);
void validateDecimal(QWidget *window, QLineEdit *field, Parameter parameter);

} // namespace karvela
