// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/text_label.h"

#include <QFont>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace karvela::test {
namespace {

// Checks TextLabel against a plain QLabel as the yardstick: the same text and the same setter go
// to both, and their size hints must come out equal. The setters are lambdas that take a QLabel &,
// so one table row can act on either class. One test builds a fresh pair for every look and text,
// another changes a pair whose hint was already asked for, and the last compares sharedAdvance
// with the metrics of the label's own font.
QFont face(int pixels, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// One named change to a label. set runs twice per check, first on the reference and then on the
// TextLabel, so it must depend on nothing but its argument.
struct LookCase {
    const char *name;
    std::function<void(QLabel &)> set;
};

// A label and a plain QLabel set up alike must give the same hints, whether
// the label takes the short way (one line of plain text) or leaves it to
// QLabel.
TEST(TextLabel, HintsEqualQLabelsForEveryLook) {
    // Besides ordinary one-line texts the list holds an empty one, leading blanks, an ampersand, a
    // line break and markup, which Qt's default automatic format takes for rich text.
    const std::vector<QString> texts = {
        QStringLiteral("0"),
        QStringLiteral("Gy"),
        QStringLiteral("(hours)"),
        QStringLiteral("  1"),
        QStringLiteral("123456.123456"),
        QString(),
        QStringLiteral("a&b"),
        QStringLiteral("<b>bold</b>"),
        QStringLiteral("two\nlines"),
        QStringLiteral("Count of Colours:"),
    };
    const std::vector<LookCase> looks = {
        {"plain 13 px", [](QLabel &l) { l.setFont(face(13)); }},
        {"bold 12 px", [](QLabel &l) { l.setFont(face(12, true)); }},
        {"right aligned", [](QLabel &l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
        {"centred", [](QLabel &l) { l.setAlignment(Qt::AlignCenter); }},
        {"right to left", [](QLabel &l) { l.setLayoutDirection(Qt::RightToLeft); }},
        {"margin", [](QLabel &l) { l.setMargin(3); }},
        {"contents margins", [](QLabel &l) { l.setContentsMargins(1, 2, 3, 4); }},
        {"indent", [](QLabel &l) { l.setIndent(7); }},
        {"framed", [](QLabel &l) { l.setFrameStyle(QFrame::Box | QFrame::Plain); }},
        {"minimum size", [](QLabel &l) { l.setMinimumSize(60, 30); }},
        {"word wrap", [](QLabel &l) { l.setWordWrap(true); }},
        {"plain format", [](QLabel &l) { l.setTextFormat(Qt::PlainText); }},
        {"rich format", [](QLabel &l) { l.setTextFormat(Qt::RichText); }},
        {"selectable", [](QLabel &l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); }},
    };
    for (const LookCase &look : looks) {
        for (const QString &text : texts) {
            SCOPED_TRACE(std::string(look.name) + ": \"" + text.toStdString() + '"');
            QLabel reference(text);
            TextLabel label(text);
            look.set(reference);
            look.set(label);
            EXPECT_EQ(label.sizeHint(), reference.sizeHint());
            EXPECT_EQ(label.minimumSizeHint(), reference.minimumSizeHint());
        }
    }
}

// The hints follow every change after they were first given, as QLabel's do
// (neither follows a later minimum size).
TEST(TextLabel, HintsFollowChanges) {
    const std::vector<LookCase> changes = {
        {"text", [](QLabel &l) { l.setText(QStringLiteral("a much longer text than before")); }},
        {"font", [](QLabel &l) { l.setFont(face(20, true)); }},
        {"margin", [](QLabel &l) { l.setMargin(9); }},
        {"indent", [](QLabel &l) { l.setIndent(12); }},
        {"contents margins", [](QLabel &l) { l.setContentsMargins(5, 5, 5, 5); }},
        {"minimum size", [](QLabel &l) { l.setMinimumSize(300, 40); }},
        {"word wrap", [](QLabel &l) { l.setWordWrap(true); }},
        {"rich text", [](QLabel &l) { l.setText(QStringLiteral("<i>f</i><sub>p</sub>")); }},
    };
    for (const LookCase &change : changes) {
        SCOPED_TRACE(change.name);
        QLabel reference(QStringLiteral("0.0"));
        TextLabel label(QStringLiteral("0.0"));
        reference.setFont(face(13));
        label.setFont(face(13));
        // Asking before the change gives a label that keeps its computed hint something stale to
        // return; without this the comparison after the change could not catch it.
        ASSERT_EQ(label.sizeHint(), reference.sizeHint());
        change.set(reference);
        change.set(label);
        EXPECT_EQ(label.sizeHint(), reference.sizeHint());
        EXPECT_EQ(label.minimumSizeHint(), reference.minimumSizeHint());
    }
}

TEST(TextLabel, SharedAdvanceIsTheFontsAdvance) {
    TextLabel small;
    small.setFont(face(12, true));
    TextLabel large;
    large.setFont(face(20));
    // small comes round again after large, so a width kept for one font and handed out for another
    // shows: 12 px bold, 20 px regular, then 12 px bold once more.
    for (TextLabel *label : {&small, &large, &small}) {
        EXPECT_EQ(label->sharedAdvance(QStringLiteral("9999.999999")),
                  label->fontMetrics().horizontalAdvance(QStringLiteral("9999.999999")));
    }
}

} // namespace
} // namespace karvela::test
