// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fixture.h"

#include "gui/window/startup.h"

namespace karvela::test {

// Runs a test against the real window in a chosen decimal notation and puts the process-wide state
// back afterwards. The constructor sets the default locale and installs the fake platform before
// startUp() builds the form, and the destructor undoes these steps in reverse.
std::string localeName(const ::testing::TestParamInfo<Locale> &info) {
    return info.param == Locale::Point ? "PointNotation" : "CommaNotation";
}

WindowTest::WindowTest(Locale locale) : m_locale(locale) {
    m_previousLocale = QLocale();
    QLocale::setDefault(locale == Locale::Point ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                                : QLocale(QLocale::German, QLocale::Germany));
    auto fake = std::make_unique<FakePlatform>();
    // Taken before the move below gives ownership away, so desktop() can still reach the fake.
    m_platform = fake.get();
    m_previous = installPlatform(std::move(fake));
    m_form.reset(startUp());
}

WindowTest::~WindowTest() {
    // Destroyed while its platform is still installed.
    m_form.reset();
    installPlatform(std::move(m_previous));
    QLocale::setDefault(m_previousLocale);
}

QString WindowTest::inNotation(QString pointText) const {
    if (m_locale == Locale::Comma)
        pointText.replace(QLatin1Char('.'), QLatin1Char(','));
    return pointText;
}

QStringList WindowTest::inNotation(const QStringList &pointTexts) const {
    QStringList texts;
    for (const QString &text : pointTexts)
        texts << inNotation(text);
    return texts;
}

} // namespace karvela::test
