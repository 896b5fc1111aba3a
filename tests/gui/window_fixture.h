// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fake_platform.h"
#include "gui/pages/dicentric_page.h"
#include "gui/pages/fish_page.h"
#include "gui/pages/multi_page.h"
#include "gui/results/result_menu.h"
#include "gui/window/tform1.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *out) {
    *out << "{ ";
    for (const QString &text : texts)
        *out << '"' << text.toStdString() << "\" ";
    *out << '}';
}

namespace karvela::test {

// The decimal notation a test runs the window in.
enum class Locale { Point, Comma };
std::string localeName(const ::testing::TestParamInfo<Locale> &info);

// The real window, built through startUp() with a fake desktop, in the
// notation the test names. Every test gets a fresh window.
class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(Locale locale = Locale::Point);
    ~WindowTest() override;

    TForm1 &form() { return *m_form; }
    TDicentricPage &dicentricPage() { return m_form->dicentricPage(); }
    TFishPage &fishPage() { return m_form->fishPage(); }
    TMultiPage &multiPage() { return m_form->multiPage(); }
    FakePlatform &desktop() { return *m_platform; }
    // "0.5" in the point notation, "0,5" in the comma notation.
    QString inNotation(QString pointText) const;
    // The same for each text of a list.
    QStringList inNotation(const QStringList &pointTexts) const;

private:
    std::unique_ptr<TForm1> m_form;
    FakePlatform *m_platform = nullptr;
    std::unique_ptr<Platform> m_previous;
    QLocale m_previousLocale;
    Locale m_locale;
};

// The same, run once in each notation.
class WindowInBothNotations : public WindowTest, public ::testing::WithParamInterface<Locale> {
protected:
    WindowInBothNotations() : WindowTest(GetParam()) {}
};

} // namespace karvela::test
