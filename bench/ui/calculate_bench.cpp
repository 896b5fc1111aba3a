// SPDX-License-Identifier: GPL-3.0-or-later
// One "Calculate" of a page through the real window, as a click would run it.
#include "gui/pages/dicentric_page.h"
#include "gui/platform/platform.h"
#include "gui/window/startup.h"
#include "gui/window/tform1.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Answers every message at once, as a user pressing OK would.
class SilentDesktop : public karvela::Platform {
public:
    int messages = 0;
    void showWarning(QWidget *, const QString &) override { ++messages; }
    void showError(QWidget *, const QString &, const QString &) override { ++messages; }
    std::optional<QString> chooseFile(QWidget *, const karvela::FileDialogSetup &) override {
        return std::nullopt;
    }
    // The last answer, "Cancel": nothing is lost.
    int ask(QWidget *, const QString &, const QString &, const QStringList &answers) override {
        return static_cast<int>(answers.size()) - 1;
    }
    std::optional<QColor> chooseColour(QWidget *, const QColor &) override { return std::nullopt; }
    void setClipboardText(const QString &) override {}
    karvela::BrowserCommand defaultBrowser() override { return {}; }
    bool startDetached(const QString &, const QStringList &) override { return false; }
};

void BM_DicentricCalculate(benchmark::State &state) {
    auto desktop = std::make_unique<SilentDesktop>();
    SilentDesktop *silent = desktop.get();
    auto previous = karvela::installPlatform(std::move(desktop));
    std::unique_ptr<TForm1> form(startUp());
    TDicentricPage &page = form->dicentricPage();
    // Alternate acute and protracted exposure, so the time fields change too.
    bool protracted = false;
    for (auto _ : state) {
        page.Edit6dic->setText(protracted ? QStringLiteral("1") : QString());
        page.Button1dicClick();
        benchmark::DoNotOptimize(page.state.DoseDic);
        protracted = !protracted;
    }
    if (silent->messages != 0)
        state.SkipWithError("the calculation showed a message");
    form.reset();
    karvela::installPlatform(std::move(previous));
}
BENCHMARK(BM_DicentricCalculate)->Unit(benchmark::kMicrosecond);

} // namespace
