// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/entry/entry_fields.h"

#include "core/entry/field_validation.h"
#include "core/entry/key_filter.h"
#include "core/text/decimal_text.h"
#include "gui/platform/notation.h"
#include "gui/platform/platform.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace karvela {

namespace {

// The field's own test of a key's first character: a format mark, a printable
// character, or a surrogate pair, which it types whatever the category.
KeyTextKind textKind(const QString &text) {
    if (text.isEmpty())
        return KeyTextKind::None;
    const QChar first = text.front();
    // Tested before isPrint, which rejects format characters: U+200D would otherwise end as None.
    if (first.category() == QChar::Other_Format)
        return KeyTextKind::Format;
    // isPrint judges one UTF-16 unit and rejects a surrogate, so U+1F600 counts as printable only
    // through the pair test. A lone surrogate, or a control character such as U+0008, falls
    // through to None.
    if (first.isPrint() ||
        (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()))
        return KeyTextKind::Printable;
    return KeyTextKind::None;
}

// Fills KeyModifiers by position: two swapped entries would still compile and report the wrong
// modifier.
KeyModifiers modifiersOf(const QKeyEvent *key) {
    const Qt::KeyboardModifiers m = key->modifiers();
    return {m.testFlag(Qt::ShiftModifier),  m.testFlag(Qt::ControlModifier),
            m.testFlag(Qt::AltModifier),    m.testFlag(Qt::MetaModifier),
            m.testFlag(Qt::KeypadModifier), m.testFlag(Qt::GroupSwitchModifier)};
}

bool filterKey(QLineEdit *field, QKeyEvent *key, KeyFilterKind kind) {
    const std::u32string typed = key->text().toStdU32String();
    const KeyPress press{typed, textKind(key->text()), modifiersOf(key)};
    // Typing over a selection replaces it, so the character would land at the selection's start,
    // while the cursor may stand at its other end.
    const int caret = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const std::u32string text = field->text().toStdU32String();
    // Qt counts the caret in UTF-16 units, the key decision in code points: behind U+1F600 and "5"
    // a caret of 3 becomes 2. The view borrows the temporary text, so the conversion has to finish
    // within this statement.
    const std::size_t caretInCharacters =
        QStringView(field->text()).left(caret).toString().toStdU32String().size();
    const KeyDecision decision =
        decideKeyPress(kind, text, caretInCharacters, press, notationFor(decimalSeparator()));
    switch (decision.action) {
    case KeyDecision::Action::Pass:
        return false;
    case KeyDecision::Action::Swallow:
        return true;
    case KeyDecision::Action::Replace:
        // Overwrites a selection as typing would. The change emits textChanged, so a connected
        // validation runs before the key is reported as consumed.
        field->insert(QString::fromStdU32String(std::u32string(1, decision.replacement)));
        return true;
    }
    return false;
}

void validateField(QWidget *window, QLineEdit *field, FieldFamily family, Parameter parameter) {
    const Notation notation = notationFor(decimalSeparator());
    const auto messages = validationMessages(family, field->text().toStdU32String(), notation);
    // setText emits textChanged when the text differs, so a handler connected to the field can
    // re-enter this function with the default text while the loop is still running. A reset to the
    // text already there emits nothing.
    for (const std::string &message : messages) {
        platform().showWarning(window, QString::fromStdString(message));
        field->setText(QString::fromStdString(defaultText(parameter, notation)));
    }
}

} // namespace

// Watching a field again replaces its kind; Qt does not run the same filter object twice for one
// field.
void FieldKeyFilters::watch(QLineEdit *field, KeyFilterKind kind) {
    m_kinds.insert(field, kind);
    field->installEventFilter(this);
}

bool FieldKeyFilters::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto kind = m_kinds.constFind(watched);
        if (kind != m_kinds.constEnd()) {
            // The cast holds because only watch adds keys to m_kinds, and it takes a QLineEdit.
            auto *field = static_cast<QLineEdit *>(watched);
            auto *key = static_cast<QKeyEvent *>(event);
            switch (*kind) {
            case KeyFilterKind::Count:
                return Edit1KeyPress(field, key);
            case KeyFilterKind::Coefficient:
                return Edit3KeyPress(field, key);
            case KeyFilterKind::Time:
                return Edit6KeyPress(field, key);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

bool FieldKeyFilters::Edit1KeyPress(QLineEdit *field, QKeyEvent *key) {
    return filterKey(field, key, KeyFilterKind::Count);
}

bool FieldKeyFilters::Edit3KeyPress(QLineEdit *field, QKeyEvent *key) {
    return filterKey(field, key, KeyFilterKind::Coefficient);
}

bool FieldKeyFilters::Edit6KeyPress(QLineEdit *field, QKeyEvent *key) {
    return filterKey(field, key, KeyFilterKind::Time);
}

void validateCount(QWidget *window, QLineEdit *field, Parameter parameter) {
    validateField(window, field, FieldFamily::Count, parameter);
}

void validateDecimal(QWidget *window, QLineEdit *field, Parameter parameter) {
    validateField(window, field, FieldFamily::Decimal, parameter);
}

} // namespace karvela
