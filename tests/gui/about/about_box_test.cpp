// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: what it shows, how it opens, closes and stretches, and the
// two links that open the help pages.
#include "window_fixture.h"

#include "core/help/help_command.h"
#include "gui/about/tform2.h"
#include "gui/platform/browser_lookup.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <stdexcept>
#include <string>

using namespace karvela;
using namespace karvela::test;

namespace {

class AboutBox : public WindowTest {
protected:
    // Looks the box up again on each call, by C++ type and object name. It throws instead of using
    // ASSERT_NE because the fatal assertion macros only compile in functions returning void; the
    // exception still fails the test.
    TForm2 &box() {
        auto *found = form().findChild<TForm2 *>(QStringLiteral("Form2"));
        if (!found)
            throw std::logic_error("the main window has no About box");
        return *found;
    }
};

TEST_F(AboutBox, ShowsTheProgramTheDevelopersAndTheLinks) {
    const struct {
        const char *name;
        const char *text;
    } texts[] = {
        {"Label3",
         "Karvela\nVersion 1.0 \nBuild 1.0.0.55 \nPlatform  Scientific Linux \n(kernel Red Hat)"},
        {"LabelAddrEngHead", "Address "},
        {"LabelKarvelaEng", "Karvela_eng"},
        {"LabelKarvelaRus", "Karvela_rus"},
    };
    for (const auto &t : texts) {
        // Looked up by object name, so renaming a label in the form fails here. The ASSERT ends
        // the test before a null label could be dereferenced.
        auto *label = box().findChild<QLabel *>(QString::fromLatin1(t.name));
        ASSERT_NE(label, nullptr) << t.name;
        EXPECT_EQ(label->text(), QString::fromLatin1(t.text)) << t.name;
    }
    EXPECT_EQ(box().windowTitle(), QStringLiteral("About Karvela"));
    EXPECT_EQ(box().GroupBoxAbout3->title(), QString());
    EXPECT_EQ(box().GroupBoxAbout1->title(), QStringLiteral("Developer:"));
    EXPECT_EQ(box().GroupBoxAbout2->title(), QStringLiteral("Authors:"));
    // Only the line structure is pinned, not the wording: three line feeds separate four lines,
    // one separates two.
    EXPECT_EQ(box().Label1->text().count(QLatin1Char('\n')), 3);
    EXPECT_EQ(box().Label2->text().count(QLatin1Char('\n')), 1);
    EXPECT_EQ(box().Button1->text(), QStringLiteral("Close"));
    for (QLabel *link : {box().LabelKarvelaEng, box().LabelKarvelaRus}) {
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    }
}

TEST_F(AboutBox, IsHiddenAtStartAndClosingOnlyHidesIt) {
    EXPECT_TRUE(box().windowFlags() & Qt::Window);
    EXPECT_EQ(box().parentWidget(), &form());
    EXPECT_FALSE(box().isVisible());
    // The designed size; the stretch test below relies on it, since its 701 x 673 is 200 wider and
    // 100 taller.
    EXPECT_EQ(box().size(), QSize(501, 573));

    // A QPointer turns null when its object is destroyed, so the check after close() can tell a
    // hidden box from a deleted one.
    QPointer<TForm2> about(&box());
    about->show();
    ASSERT_TRUE(about->isVisible());
    EXPECT_EQ(about->focusWidget(), about->Button1);
    QTest::mouseClick(about->Button1, Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());

    // The second way out, closing the window itself rather than pressing its button. The main
    // window has to stay visible.
    about->show();
    EXPECT_TRUE(about->close());
    ASSERT_FALSE(about.isNull());
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(form().isVisible());

    about->show();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->Label3->text().left(7), QStringLiteral("Karvela"));
}

TEST_F(AboutBox, BoxesAndButtonStretchWithTheWindow) {
    box().show();
    box().resize(701, 673);
    // Centred with equal side margins: 180 + 341 + 180 = 701. Below it 673 - (620 + 33) leaves 20
    // pixels.
    EXPECT_EQ(box().Button1->geometry(), QRect(180, 620, 341, 33));
    int top = 2;
    // Listed from top to bottom, as each pass computes where the next box must start. The width of
    // 697 is 701 less a margin of 2 on both sides.
    for (QGroupBox *group : {box().GroupBoxAbout3, box().GroupBoxAbout1, box().GroupBoxAbout2}) {
        EXPECT_EQ(group->x(), 2) << group->objectName().toStdString();
        EXPECT_EQ(group->width(), 697) << group->objectName().toStdString();
        EXPECT_EQ(group->y(), top) << group->objectName().toStdString();
        // QRect::bottom() is the last row inside the rectangle (y + height - 1), so adding 3
        // leaves two free rows. A box at y 2 with height 100 has bottom 101, and the next one
        // starts at 104.
        top = group->geometry().bottom() + 3;
    }
    // The same gap above the links and the button as designed.
    EXPECT_EQ(box().GroupBoxAbout2->geometry().bottom() + 1, 540);
    EXPECT_LT(box().GroupBoxAbout2->geometry().bottom(), box().LabelKarvelaEng->y());
}

struct LinkCase {
    // Becomes the suffix of the generated test name, so it has to be unique and made of letters,
    // digits and underscores.
    const char *name;
    const char *label;
    const char *path;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// LinkCase.
void PrintTo(const LinkCase &c, std::ostream *os) {
    *os << c.name;
}

// AboutBox already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would add a second Test base.
class AboutBoxLink : public AboutBox, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(AboutBoxLink, ClickOpensItsHelpPage) {
    const LinkCase &c = GetParam();
    // Set before any click, so the command the box picks up does not depend on the browsers of the
    // machine running the test.
    desktop().browser = {QStringLiteral("/usr/bin/xdg-open"), QStringLiteral("%s")};
    box().show();
    auto *link = box().findChild<QLabel *>(QString::fromLatin1(c.label));
    ASSERT_NE(link, nullptr);

    // Pressed on the link but released elsewhere: taken back.
    QTest::mousePress(link, Qt::LeftButton);
    // The position is relative to the link, so (-5, -5) lies just outside its top left corner.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_TRUE(desktop().started.empty());

    ::testing::internal::CaptureStdout();
    QTest::mouseClick(link, Qt::LeftButton);
    // The line shows the parameters as configured, with %s still in place; the address only
    // appears in the arguments checked below.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Path=/usr/bin/xdg-open Params=%s\n");
    ASSERT_EQ(desktop().started.size(), 1u);
    EXPECT_EQ(desktop().started[0].program, QStringLiteral("/usr/bin/xdg-open"));
    ASSERT_EQ(desktop().started[0].arguments.size(), 1);
    const QString address = desktop().started[0].arguments[0];
    // Comparing with helpAddress leaves the front part of the address open, while the suffix check
    // ties the link to its own page and catches two swapped links.
    EXPECT_EQ(address, helpAddress(c.path));
    EXPECT_TRUE(address.endsWith(QString::fromLatin1(c.path))) << address.toStdString();
    EXPECT_TRUE(box().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Links, AboutBoxLink,
                         ::testing::Values(LinkCase{"english", "LabelKarvelaEng",
                                                    "/programs/tarnlib/karvela/indexe.html"},
                                           LinkCase{"russian", "LabelKarvelaRus",
                                                    "/programs/tarnlib/karvela/index.html"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
