// SPDX-License-Identifier: GPL-3.0-or-later
// Typing and pasting into the parameter fields of the real window.
#include "window_fixture.h"

#include "gui/widgets/result_label.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace karvela;
using namespace karvela::test;

// Types and pastes into the window's parameter fields and compares the field text and the recorded
// messages with what the notation calls for. Two outcomes have to be told apart: a key that is
// swallowed leaves the text alone and shows nothing, while a character that reaches the text and
// is refused shows a message and puts the field's default back. Messages pile up in desktop(), so
// a test clears them before checking its next step. Expected numbers are written with a point and
// converted by inNotation.
class EntryFields : public WindowInBothNotations {
protected:
    // The name must be that of an existing field: findChild gives null for an unknown one, and the
    // next line uses the result unchecked.
    QLineEdit *field(const char *name) {
        auto *edit = form().findChild<QLineEdit *>(QString::fromLatin1(name));
        edit->setFocus();
        return edit;
    }
    // Empties the field and types the keys one by one, as a user would.
    void retype(QLineEdit *edit, const QString &keys) {
        edit->clear();
        QTest::keyClicks(edit, keys);
    }
    // The text goes through the clipboard and Ctrl+V, so it arrives in one piece instead of key by
    // key, and replaces what the field held. The previous clipboard content is lost.
    void paste(QLineEdit *edit, const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    QString separator() const { return inNotation(QStringLiteral(".")); }
    QString otherSeparator() const {
        return separator() == QStringLiteral(".") ? QStringLiteral(",") : QStringLiteral(".");
    }
};
INSTANTIATE_TEST_SUITE_P(Window, EntryFields, ::testing::Values(Locale::Point, Locale::Comma),
                         localeName);

TEST_P(EntryFields, ASeparatorKeyTypesTheSeparatorOfTheNotation) {
    QLineEdit *beta = field("Edit3dic");
    retype(beta, QStringLiteral("0."));
    // The notations are not symmetric: a point key is turned into a comma in the comma notation,
    // but a comma key is not turned into a point in the other.
    if (separator() == QStringLiteral(",")) {
        EXPECT_EQ(beta->text(), QStringLiteral("0,"));
        EXPECT_TRUE(desktop().messages.empty());
    } else {
        EXPECT_EQ(beta->text(), QStringLiteral("0."));
        // A comma reaches the text in the point notation and is refused there.
        retype(beta, QStringLiteral("0,"));
        EXPECT_EQ(desktop().texts(), QStringList{QStringLiteral(",- an inadmissible symbol")});
        EXPECT_EQ(beta->text(), QStringLiteral("0.04925"));
    }
}

TEST_P(EntryFields, SeparatorsAreSwallowedFirstInEmptyFieldsAndTwice) {
    QLineEdit *alpha = field("Edit4");
    retype(alpha, QStringLiteral(".5"));
    EXPECT_EQ(alpha->text(), QStringLiteral("5"));
    // The second point is swallowed and the 3 still lands, giving 1.23. As the key never reaches
    // the text, no message follows.
    retype(alpha, QStringLiteral("1.2.3"));
    EXPECT_EQ(alpha->text(), inNotation(QStringLiteral("1.23")));
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_P(EntryFields, MinusPassesIntoCoefficientsAndIsThenRefused) {
    QLineEdit *alpha = field("Edit4multi");
    QTest::keyClick(alpha, Qt::Key_End);
    QTest::keyClick(alpha, Qt::Key_Minus);
    // The message starts with the refused character itself, so a minus shows up as two dashes.
    EXPECT_EQ(desktop().texts(), QStringList{QStringLiteral("-- an inadmissible symbol")});
    EXPECT_EQ(alpha->text(), inNotation(QStringLiteral("0.01645")));

    // The refusal above has to be forgotten, or the check for no messages at the end would fail.
    desktop().messages.clear();
    // In these four fields the minus is stopped at the key, just as a letter is, so there is
    // neither a message nor a reset.
    for (const char *name : {"EditT0", "Edit6dic", "Edit1", "Edit2multi"}) {
        QLineEdit *edit = field(name);
        const QString before = edit->text();
        QTest::keyClick(edit, Qt::Key_Minus);
        QTest::keyClick(edit, Qt::Key_A);
        EXPECT_EQ(edit->text(), before) << name;
    }
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_P(EntryFields, DigitsBehindTheSeparatorAreLimited) {
    QLineEdit *time = field("Edit6");
    retype(time, QStringLiteral("1.5"));
    // Two digits are allowed behind the separator here: the 2 makes 1.52 and the 3 is swallowed.
    QTest::keyClicks(time, QStringLiteral("23"));
    EXPECT_EQ(time->text(), inNotation(QStringLiteral("1.52")));
    time->setCursorPosition(0);
    // The limit counts only digits behind the separator, so a full fraction does not block typing
    // in front of it.
    QTest::keyClicks(time, QStringLiteral("99"));
    EXPECT_EQ(time->text(), inNotation(QStringLiteral("991.52")));

    QLineEdit *beta = field("Edit3");
    // A pasted text may begin with the separator, although the same key typed into an empty field
    // is swallowed. With eight digits behind it, a ninth is dropped without a message.
    paste(beta, inNotation(QStringLiteral(".12345678")));
    EXPECT_EQ(beta->text(), inNotation(QStringLiteral(".12345678")));
    QTest::keyClick(beta, Qt::Key_End);
    QTest::keyClick(beta, Qt::Key_9);
    EXPECT_EQ(beta->text(), inNotation(QStringLiteral(".12345678")));
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_P(EntryFields, PastedTextIsValidatedCharacterByCharacter) {
    const QString many = separator() + QStringLiteral("- this symbol is entered many times");
    QLineEdit *beta = field("Edit3dic");
    // At the second separator and again at the 3 behind it.
    paste(beta, inNotation(QStringLiteral("1.2.3")));
    EXPECT_EQ(desktop().texts(), (QStringList{many, many}));
    EXPECT_EQ(beta->text(), inNotation(QStringLiteral("0.04925")));

    desktop().messages.clear();
    QLineEdit *cells = field("Edit2dic");
    // Typed, a letter would be stopped at the key; pasted, it reaches the text, is named in the
    // message and costs the whole entry, so the field returns to 100.
    paste(cells, QStringLiteral("1x2"));
    EXPECT_EQ(desktop().texts(), QStringList{QStringLiteral("x- an inadmissible symbol")});
    EXPECT_EQ(cells->text(), QStringLiteral("100"));

    desktop().messages.clear();
    QLineEdit *count = field("Edit1multi");
    // A character outside ASCII has to appear whole in the message, not as its separate UTF-8
    // bytes.
    paste(count, QStringLiteral("\u00e97"));
    EXPECT_EQ(desktop().texts(), QStringList{QString::fromUtf8("\u00e9- an inadmissible symbol")});
    EXPECT_EQ(count->text(), QStringLiteral("20"));

    desktop().messages.clear();
    QLineEdit *a = field("Edit5dic");
    paste(a, QStringLiteral("1") + otherSeparator() + QStringLiteral("5"));
    if (separator() == QStringLiteral(",")) {
        // Both count as separators in the comma notation; the point is also refused.
        EXPECT_EQ(desktop().texts(), QStringList{QStringLiteral(".- an inadmissible symbol")});
    } else {
        EXPECT_EQ(desktop().texts(), QStringList{QStringLiteral(",- an inadmissible symbol")});
    }
    EXPECT_EQ(a->text(), inNotation(QStringLiteral("0.000476")));
}

TEST_P(EntryFields, EditingChangesNoResult) {
    // A result must exist first, so that a change to it, on the label or in the page state, can be
    // noticed.
    QTest::mouseClick(dicentricPage().Button1dic, Qt::LeftButton);
    const QString dose = dicentricPage().LabelD2dic->text();
    const double stored = dicentricPage().state.DoseDic;
    QLineEdit *beta = field("Edit3dic");
    retype(beta, QStringLiteral("1"));
    // An empty beta is an error only when a button is pressed; while editing it must pass in
    // silence.
    beta->clear();
    paste(field("Edit1dic"), QStringLiteral("35"));
    EXPECT_EQ(dicentricPage().LabelD2dic->text(), dose);
    EXPECT_EQ(dicentricPage().state.DoseDic, stored);
    EXPECT_TRUE(desktop().messages.empty());
    EXPECT_EQ(dicentricPage().Edit1dic->text(), QStringLiteral("35"));
}

// Alt, Meta, AltGr (Ctrl+Alt) and keypad keys type their character, so they
// meet the same filter as the plain key.
TEST_P(EntryFields, ChordsThatTypeAreFilteredLikeThePlainKey) {
    const Qt::KeyboardModifiers chords[] = {Qt::AltModifier, Qt::MetaModifier,
                                            Qt::ControlModifier | Qt::AltModifier,
                                            Qt::KeypadModifier};
    QLineEdit *time = field("Edit6dic");
    QLineEdit *beta = field("Edit3");
    for (const Qt::KeyboardModifiers chord : chords) {
        // Printed on failure to show which modifier was held.
        const auto held = static_cast<int>(chord.toInt());
        retype(time, QStringLiteral("1.23"));
        // The fraction already has its two digits, so the 7 must be swallowed with the modifier
        // held as well.
        QTest::keyClick(time, Qt::Key_7, chord);
        EXPECT_EQ(time->text(), inNotation(QStringLiteral("1.23"))) << held;

        retype(beta, QStringLiteral("1.2"));
        // Once the text has a separator, both signs are swallowed, even the comma in the point
        // notation, which is refused with a message when it is typed after a bare "0".
        QTest::keyClick(beta, Qt::Key_Period, chord);
        QTest::keyClick(beta, Qt::Key_Comma, chord);
        EXPECT_EQ(beta->text(), inNotation(QStringLiteral("1.2"))) << held;
        // Where the plain key is taken, so is the chord.
        QTest::keyClick(beta, Qt::Key_5, chord);
        EXPECT_EQ(beta->text(), inNotation(QStringLiteral("1.25"))) << held;
    }
    EXPECT_TRUE(desktop().messages.empty());
}

TEST_P(EntryFields, AnAltLetterDoesWhatThePlainLetterDoes) {
    QLineEdit *count = field("Edit1dic");
    QTest::keyClick(count, Qt::Key_End);
    QTest::keyClick(count, Qt::Key_Q);
    QTest::keyClick(count, Qt::Key_Q, Qt::AltModifier);
    QTest::keyClick(count, Qt::Key_Q, Qt::MetaModifier);
    // The default count is unchanged after all three letters, so neither Alt nor Meta lets one
    // slip past the filter.
    EXPECT_EQ(count->text(), QStringLiteral("20"));
    EXPECT_TRUE(desktop().messages.empty());

    // A '-' reaches an alpha field to be refused there: with Alt held, the
    // same single message and the same reset.
    QLineEdit *alpha = field("Edit4");
    QTest::keyClick(alpha, Qt::Key_End);
    QTest::keyClick(alpha, Qt::Key_Minus, Qt::AltModifier);
    EXPECT_EQ(desktop().texts(), QStringList{QStringLiteral("-- an inadmissible symbol")});
    EXPECT_EQ(alpha->text(), inNotation(QStringLiteral("0.01645")));
}

TEST_P(EntryFields, ShortcutsAndEditingKeysStillReachTheField) {
    QLineEdit *time = field("EditT0multi");
    retype(time, QStringLiteral("12.5"));
    QTest::keyClick(time, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(time->selectedText(), inNotation(QStringLiteral("12.5")));
    // With the clipboard emptied first, only the copy itself can supply the text checked below.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(time, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), inNotation(QStringLiteral("12.5")));
    QLineEdit *other = field("Edit6multi");
    other->clear();
    QTest::keyClick(other, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(other->text(), inNotation(QStringLiteral("12.5")));

    // From the end of "12.5" two steps left put the cursor between the 2 and the separator.
    // Backspace then removes the 2 and Delete the separator, leaving "15".
    QTest::keyClick(other, Qt::Key_Left);
    QTest::keyClick(other, Qt::Key_Left);
    EXPECT_EQ(other->cursorPosition(), 2);
    QTest::keyClick(other, Qt::Key_Backspace);
    EXPECT_EQ(other->text(), inNotation(QStringLiteral("1.5")));
    QTest::keyClick(other, Qt::Key_Delete);
    EXPECT_EQ(other->text(), QStringLiteral("15"));
    QTest::keyClick(other, Qt::Key_Home);
    QTest::keyClick(other, Qt::Key_Right);
    // The separator was deleted above, so a new one is accepted between the 1 and the 5.
    QTest::keyClick(other, Qt::Key_Period);
    EXPECT_EQ(other->text(), inNotation(QStringLiteral("1.5")));

    QSignalSpy entered(other, &QLineEdit::returnPressed);
    QTest::keyClick(other, Qt::Key_Return);
    // The Enter key of the keypad carries the keypad modifier, which the filter must not take for
    // a reason to hold it back.
    QTest::keyClick(other, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(entered.count(), 2);

    // A widget has the focus only in an active window; without this wait the Tab check could not
    // show that the focus moved.
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    QTest::keyClick(other, Qt::Key_Tab);
    EXPECT_FALSE(other->hasFocus());
    EXPECT_EQ(other->text(), inNotation(QStringLiteral("1.5")));
    EXPECT_TRUE(desktop().messages.empty());
}
