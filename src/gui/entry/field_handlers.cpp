// SPDX-License-Identifier: GPL-3.0-or-later
// The window side of the parameter fields: the key filters see a typed
// character before the field does, the validations see every change of the
// text, pastes and drops included.
#include "gui/window/tform1.h"

#include "core/text/decimal_text.h"
#include "core/entry/field_validation.h"
#include "core/entry/key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>

using namespace karvela;

namespace {

// The field's own test of a key's first character: a format mark, a printable
// character, or a surrogate pair, which it types whatever the category.
KeyTextKind textKind(const QString &text) {
    // A key can come without text, and front needs at least one character.
    if (text.isEmpty())
        return KeyTextKind::None;
    const QChar first = text.front();
    // The order matters: isPrint is false for format marks, so U+200E would be classed as None if
    // this test did not come first.
    if (first.category() == QChar::Other_Format)
        return KeyTextKind::Format;
    // A surrogate by itself fails isPrint, so the pair is recognised by its two halves. The length
    // test has to precede at(1), which may only be read when a second unit exists.
    if (first.isPrint() ||
        (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()))
        return KeyTextKind::Printable;
    return KeyTextKind::None;
}

KeyModifiers modifiersOf(const QKeyEvent *key) {
    const Qt::KeyboardModifiers m = key->modifiers();
    // Position alone tells these flags apart, so their order has to stay that of the members of
    // KeyModifiers.
    return {m.testFlag(Qt::ShiftModifier),  m.testFlag(Qt::ControlModifier),
            m.testFlag(Qt::AltModifier),    m.testFlag(Qt::MetaModifier),
            m.testFlag(Qt::KeypadModifier), m.testFlag(Qt::GroupSwitchModifier)};
}

} // namespace

// Needs the fields to exist already, since the table copies their pointers, and is meant to run
// once: a second run would connect each handler again and validate every change twice. Texts set
// before it runs do not reach the handlers.
void TForm1::connectEntryFields() {
    const struct {
        QLineEdit *field;
        KeyFilterKind filter;
        // A member pointer lets one loop connect every handler. Each handler has its own field
        // built in, so a row pairing a field with another field's handler would validate the wrong
        // text.
        void (TForm1::*onChange)();
    } fields[] = {
        {Edit1dic, KeyFilterKind::Count, &TForm1::Edit1dicChange},
        {Edit2dic, KeyFilterKind::Count, &TForm1::Edit2dicChange},
        {Edit3dic, KeyFilterKind::Coefficient, &TForm1::Edit3dicChange},
        {Edit4dic, KeyFilterKind::Coefficient, &TForm1::Edit4dicChange},
        {Edit5dic, KeyFilterKind::Coefficient, &TForm1::Edit5dicChange},
        {Edit6dic, KeyFilterKind::Time, &TForm1::Edit6dicChange},
        {EditT0dic, KeyFilterKind::Time, &TForm1::EditT0dicChange},
        {Edit1, KeyFilterKind::Count, &TForm1::Edit1Change},
        {Edit2, KeyFilterKind::Count, &TForm1::Edit2Change},
        {Edit3, KeyFilterKind::Coefficient, &TForm1::Edit3Change},
        {Edit4, KeyFilterKind::Coefficient, &TForm1::Edit4Change},
        {Edit5, KeyFilterKind::Coefficient, &TForm1::Edit5Change},
        {Edit6, KeyFilterKind::Time, &TForm1::Edit6Change},
        {EditT0, KeyFilterKind::Time, &TForm1::EditT0Change},
        {Edit1multi, KeyFilterKind::Count, &TForm1::Edit1multiChange},
        {Edit2multi, KeyFilterKind::Count, &TForm1::Edit2multiChange},
        {Edit3multi, KeyFilterKind::Coefficient, &TForm1::Edit3multiChange},
        {Edit4multi, KeyFilterKind::Coefficient, &TForm1::Edit4multiChange},
        {Edit5multi, KeyFilterKind::Coefficient, &TForm1::Edit5multiChange},
        {Edit6multi, KeyFilterKind::Time, &TForm1::Edit6multiChange},
        {EditT0multi, KeyFilterKind::Time, &TForm1::EditT0multiChange},
    };
    for (const auto &f : fields) {
        m_keyFilters.insert(f.field, f.filter);
        f.field->installEventFilter(this);
        // textChanged also fires for texts set by the program, so a default or a loaded value is
        // validated just like typing.
        connect(f.field, &QLineEdit::textChanged, this, f.onChange);
    }
}

// Returning true ends the event here and the field never sees the key. Other events, and objects
// without an entry in m_keyFilters, take the normal QMainWindow route.
bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto filter = m_keyFilters.constFind(watched);
        if (filter != m_keyFilters.constEnd()) {
            // The keys of m_keyFilters come from the QLineEdit column of the table in
            // connectEntryFields, which is what this cast relies on.
            auto *field = static_cast<QLineEdit *>(watched);
            auto *key = static_cast<QKeyEvent *>(event);
            switch (*filter) {
            case KeyFilterKind::Count:
                return Edit1KeyPress(field, key);
            case KeyFilterKind::Coefficient:
                return Edit3KeyPress(field, key);
            case KeyFilterKind::Time:
                return Edit6KeyPress(field, key);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TForm1::Edit1KeyPress(QLineEdit *field, QKeyEvent *key) {
    return filterKey(field, key, KeyFilterKind::Count);
}

bool TForm1::Edit3KeyPress(QLineEdit *field, QKeyEvent *key) {
    return filterKey(field, key, KeyFilterKind::Coefficient);
}

bool TForm1::Edit6KeyPress(QLineEdit *field, QKeyEvent *key) {
    return filterKey(field, key, KeyFilterKind::Time);
}

// Has decideKeyPress judge the key against the text as it stands before the change, selected
// characters included, and then carries out the decision. The result goes back through eventFilter
// as the answer to Qt.
bool TForm1::filterKey(QLineEdit *field, QKeyEvent *key, KeyFilterKind kind) {
    const std::u32string typed = key->text().toStdU32String();
    const KeyPress press{typed, textKind(key->text()), modifiersOf(key)};
    // With "123" selected from left to right the cursor is at 3, but a typed character would
    // replace the selection and stand at 0, so the selection's start is what counts.
    const int caret = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const std::u32string text = field->text().toStdU32String();
    // The caret is a UTF-16 offset and has to become a count of code points: in "1", U+1D7D8, "2"
    // a caret of 3 stands behind two characters. For plain digits both counts agree.
    const std::size_t caretInCharacters =
        QStringView(field->text()).left(caret).toString().toStdU32String().size();
    const KeyDecision decision =
        decideKeyPress(kind, text, caretInCharacters, press, notationFor(decimalSeparator()));
    switch (decision.action) {
    // The field then handles the key itself, which is how an accepted character gets into the
    // text.
    case KeyDecision::Action::Pass:
        return false;
    case KeyDecision::Action::Swallow:
        return true;
    case KeyDecision::Action::Replace:
        // The replacement goes in at the caret or over the selection, and the field's change
        // handler validates the new text before this call returns.
        field->insert(QString::fromStdU32String(std::u32string(1, decision.replacement)));
        return true;
    }
    return false;
}

// Each message is shown, and the field reset to its default, before the walk
// goes on; the walk itself goes over the text as it was.
void TForm1::validateField(QLineEdit *field, FieldFamily family, Parameter parameter) {
    // Read once, so the check of the text and the default written after it use the same decimal
    // notation.
    const Notation notation = notationFor(decimalSeparator());
    const auto messages = validationMessages(family, field->text().toStdU32String(), notation);
    for (const std::string &message : messages) {
        platform().showWarning(this, QString::fromStdString(message));
        // When this changes the text, textChanged calls the field's handler and so validateField
        // again, nested in this loop, now for the default text. With two messages the second reset
        // normally finds the default in place and causes no further call.
        field->setText(QString::fromStdString(defaultText(parameter, notation)));
    }
}

void TForm1::validateCount(QLineEdit *field, Parameter parameter) {
    validateField(field, FieldFamily::Count, parameter);
}

// Coefficients and times share this family, although their key filters differ.
void TForm1::validateDecimal(QLineEdit *field, Parameter parameter) {
    validateField(field, FieldFamily::Decimal, parameter);
}

void TForm1::Edit1dicChange() {
    validateCount(Edit1dic, Parameter::Aberrations);
}
void TForm1::Edit2dicChange() {
    validateCount(Edit2dic, Parameter::Cells);
}
// In all three groups of fields number 3 is beta and number 4 is alpha; the numbers do not follow
// the usual order of the two.
void TForm1::Edit3dicChange() {
    validateDecimal(Edit3dic, Parameter::Beta);
}
void TForm1::Edit4dicChange() {
    validateDecimal(Edit4dic, Parameter::Alpha);
}
// The dicentric background has a default of its own; Edit5 and Edit5multi both use BackgroundFish.
void TForm1::Edit5dicChange() {
    validateDecimal(Edit5dic, Parameter::BackgroundDic);
}
void TForm1::Edit6dicChange() {
    validateDecimal(Edit6dic, Parameter::Time);
}
void TForm1::EditT0dicChange() {
    validateDecimal(EditT0dic, Parameter::Time0);
}
void TForm1::Edit1Change() {
    validateCount(Edit1, Parameter::Aberrations);
}
void TForm1::Edit2Change() {
    validateCount(Edit2, Parameter::Cells);
}
void TForm1::Edit3Change() {
    validateDecimal(Edit3, Parameter::Beta);
}
void TForm1::Edit4Change() {
    validateDecimal(Edit4, Parameter::Alpha);
}
void TForm1::Edit5Change() {
    validateDecimal(Edit5, Parameter::BackgroundFish);
}
void TForm1::Edit6Change() {
    validateDecimal(Edit6, Parameter::Time);
}
void TForm1::EditT0Change() {
    validateDecimal(EditT0, Parameter::Time0);
}
// The multi fields take the same parameters as Edit1 to EditT0, so a changed default reaches both
// groups.
void TForm1::Edit1multiChange() {
    validateCount(Edit1multi, Parameter::Aberrations);
}
void TForm1::Edit2multiChange() {
    validateCount(Edit2multi, Parameter::Cells);
}
void TForm1::Edit3multiChange() {
    validateDecimal(Edit3multi, Parameter::Beta);
}
void TForm1::Edit4multiChange() {
    validateDecimal(Edit4multi, Parameter::Alpha);
}
void TForm1::Edit5multiChange() {
    validateDecimal(Edit5multi, Parameter::BackgroundFish);
}
void TForm1::Edit6multiChange() {
    validateDecimal(Edit6multi, Parameter::Time);
}
void TForm1::EditT0multiChange() {
    validateDecimal(EditT0multi, Parameter::Time0);
}
