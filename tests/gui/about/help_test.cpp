// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a help page: the browser the desktop names, the diagnostic line on
// standard output, the program started, and where the pages are looked for.
#include "fake_platform.h"
#include "window_fixture.h"

#include "core/help/help_command.h"
#include "gui/platform/browser_lookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using namespace karvela;
using namespace karvela::test;

namespace {

// A desktop that records what is started, installed for one test only.
class HelpPage : public ::testing::Test {
protected:
    HelpPage() {
        auto fake = std::make_unique<FakePlatform>();
        // The raw pointer has to be taken before the move, which leaves the local unique_ptr
        // empty.
        m_fake = fake.get();
        m_previous = installPlatform(std::move(fake));
    }
    // Puts back the platform that was active before, so that later tests do not run against this
    // fake. References obtained from desktop() must not be used after this.
    ~HelpPage() override { installPlatform(std::move(m_previous)); }

    FakePlatform &desktop() { return *m_fake; }

    // What openHelpPage wrote to standard output.
    static std::string open(const char *path) {
        ::testing::internal::CaptureStdout();
        openHelpPage(path);
        return ::testing::internal::GetCapturedStdout();
    }

private:
    // Not owning: the fake belongs to whoever holds the installed platform, and this pointer only
    // gives access to its recorded calls.
    FakePlatform *m_fake = nullptr;
    std::unique_ptr<Platform> m_previous;
};

// "ADDRESS" in an argument stands for the page's address.
struct OpenCase {
    const char *name;
    const char *program;
    const char *params;
    const char *path;
    // The complete expected output, line feed included. Here %s stays literal, whereas in the
    // arguments it gives way to the address.
    const char *line;
    QStringList arguments; // empty: nothing is started
};

void PrintTo(const OpenCase &c, std::ostream *os) {
    *os << c.name;
}

class HelpPageOpens : public HelpPage, public ::testing::WithParamInterface<OpenCase> {};

// The second case shows the parameters being split at the blank: "--new-window %s" arrives as two
// arguments, the option and the address.
const OpenCase kOpenCases[] = {
    {"launcher_with_placeholder",
     "/usr/bin/xdg-open",
     "%s",
     EnglishHelpPath,
     "Path=/usr/bin/xdg-open Params=%s\n",
     {QStringLiteral("ADDRESS")}},
    {"option_then_placeholder",
     "/usr/bin/firefox",
     "--new-window %s",
     RussianHelpPath,
     "Path=/usr/bin/firefox Params=--new-window %s\n",
     {QStringLiteral("--new-window"), QStringLiteral("ADDRESS")}},
    {"option_without_placeholder",
     "/opt/browser/run",
     "--private",
     EnglishHelpPath,
     "Path=/opt/browser/run Params=--private\n",
     {QStringLiteral("ADDRESS--private")}},
    {"no_browser_found", "", "", EnglishHelpPath, "Path= Params=\n", {}},
};

TEST_P(HelpPageOpens, WritesTheDiagnosticLineAndStartsTheBrowser) {
    const OpenCase &c = GetParam();
    desktop().browser = {QString::fromLatin1(c.program), QString::fromLatin1(c.params)};

    // Checked before the branch below because the line is written even when no browser was found;
    // it then reads "Path= Params=".
    EXPECT_EQ(open(c.path), c.line);

    const QString address = helpAddress(c.path);
    // Without a browser the list of started programs stays empty, so returning here also keeps
    // started[0] from being read out of range.
    if (c.arguments.isEmpty()) {
        EXPECT_TRUE(desktop().started.empty());
        return;
    }
    ASSERT_EQ(desktop().started.size(), 1u);
    EXPECT_EQ(desktop().started[0].program, QString::fromLatin1(c.program));
    // The parameter is const and replaceInStrings edits the list in place, hence the copy.
    // {"--new-window", "ADDRESS"} keeps its first entry and gets the real address as its second.
    QStringList expected = c.arguments;
    expected.replaceInStrings(QStringLiteral("ADDRESS"), address);
    EXPECT_EQ(desktop().started[0].arguments, expected);
}

INSTANTIATE_TEST_SUITE_P(Browsers, HelpPageOpens, ::testing::ValuesIn(kOpenCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HelpPage, AddressesEndInTheirPagesAndAreSingleWords) {
    for (const char *path : {EnglishHelpPath, RussianHelpPath}) {
        const QString address = helpAddress(path);
        EXPECT_TRUE(address.endsWith(QString::fromLatin1(path))) << address.toStdString();
        EXPECT_FALSE(address.contains(QLatin1Char(' '))) << address.toStdString();
        // Strict mode makes QUrl reject malformed input, where its default tolerant mode would
        // repair some mistakes and hide them.
        EXPECT_TRUE(QUrl(address, QUrl::StrictMode).isValid()) << address.toStdString();
    }
}

void writeFile(const QString &fileName) {
    // The page paths contain folders of their own, so all missing parents are created first. A
    // fatal assertion needs a void function and leaves only this helper, not the calling test.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).absolutePath())) << fileName.toStdString();
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write("<html></html>\n");
}

// The pages beside the program (a build tree) win over installed ones, and a
// relocated installation finds its own pages before the configured folder.
TEST_F(HelpPage, LocalPagesAreFoundBesideTheProgramThenWhereItIsInstalled) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath(QStringLiteral("usr/bin"));
    // cleanPath resolves any ".." parts, which matters because the results below are compared as
    // plain strings.
    const QString installed = QDir::cleanPath(program + QLatin1Char('/') + relativeHelpDirectory());
    const QString beside = program + QStringLiteral("/help");
    ASSERT_TRUE(QDir().mkpath(program));

    // No page exists under the root yet, so this is the fallback folder. Its value depends on the
    // configuration; the test only requires that it lies outside the root and reuses it below.
    const QString nowhere = localHelpDirectory(program, EnglishHelpPath);
    EXPECT_FALSE(nowhere.startsWith(root.path())) << nowhere.toStdString();

    writeFile(installed + QString::fromLatin1(EnglishHelpPath));
    EXPECT_EQ(localHelpDirectory(program, EnglishHelpPath), installed);
    // The search goes page by page: the English file just written does not make the installed
    // folder count for the Russian page.
    EXPECT_EQ(localHelpDirectory(program, RussianHelpPath), nowhere);

    // The installed copy is still there, so this result proves precedence and not mere presence.
    writeFile(beside + QString::fromLatin1(EnglishHelpPath));
    EXPECT_EQ(localHelpDirectory(program, EnglishHelpPath), beside);
}

// The desktop's opener comes first; without it the usual browsers are tried.
TEST_F(HelpPage, BrowserLookupPrefersTheDesktopOpener) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray previousPath = qgetenv("PATH");
    // With PATH reduced to an empty temporary folder, browsers installed on the machine cannot
    // influence the result.
    qputenv("PATH", QFile::encodeName(bin.path()));
    const auto addProgram = [&](const char *name) {
        const QString fileName = bin.filePath(QString::fromLatin1(name));
        writeFile(fileName);
        QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };

    // The order of these steps matters, as each lookup sees one program more: none, then firefox,
    // then firefox and xdg-open together.
    const BrowserCommand none = lookupDefaultBrowser();
    addProgram("firefox");
    const BrowserCommand fallback = lookupDefaultBrowser();
    addProgram("xdg-open");
    const BrowserCommand opener = lookupDefaultBrowser();
    // PATH belongs to the whole process, so it is restored before the results are checked.
    qputenv("PATH", previousPath);

    EXPECT_TRUE(none.program.isEmpty());
    EXPECT_TRUE(none.parameters.isEmpty());
    EXPECT_EQ(fallback.program, bin.filePath(QStringLiteral("firefox")));
    EXPECT_EQ(fallback.parameters, QStringLiteral("%s"));
    EXPECT_EQ(opener.program, bin.filePath(QStringLiteral("xdg-open")));
    EXPECT_EQ(opener.parameters, QStringLiteral("%s"));
}

} // namespace
