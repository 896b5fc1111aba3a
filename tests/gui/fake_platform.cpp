// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_platform.h"

#include <stdexcept>

namespace karvela::test {

// Plays the desktop for the program under test by logging each request and answering from queues
// the test filled beforehand. File, question and colour requests are logged first and then take
// the front answer; with an empty queue they throw, so an unexpected dialog ends in an error
// instead of an invented answer.
QStringList FakePlatform::texts() const {
    QStringList all;
    for (const auto &m : messages)
        all << m.text;
    return all;
}

void FakePlatform::showWarning(QWidget *, const QString &text) {
    messages.push_back({Message::Kind::Warning, QString(), text});
    // The message is already in the list when the callback runs. The callback gets a reference
    // into that list, which no longer holds once messages are added or cleared.
    if (onMessage)
        onMessage(messages.back());
}

void FakePlatform::showError(QWidget *, const QString &caption, const QString &text) {
    messages.push_back({Message::Kind::Error, caption, text});
    if (onMessage)
        onMessage(messages.back());
}

std::optional<QString> FakePlatform::chooseFile(QWidget *, const FileDialogSetup &dialog) {
    dialogsShown.push_back(dialog);
    if (fileAnswers.empty())
        throw std::logic_error("a file dialog opened that the test did not expect");
    // A queued nullopt is an answer of its own and differs from an empty queue, which throws.
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

int FakePlatform::ask(QWidget *, const QString &caption, const QString &text,
                      const QStringList &answers) {
    questions.push_back({caption, text, answers});
    if (questionAnswers.empty())
        throw std::logic_error("a question was asked that the test did not expect");
    const int answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

std::optional<QColor> FakePlatform::chooseColour(QWidget *, const QColor &initial) {
    colourDialogPresets.push_back(initial);
    if (colourAnswers.empty())
        throw std::logic_error("a colour dialog opened that the test did not expect");
    auto answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
}

void FakePlatform::setClipboardText(const QString &text) {
    clipboard = text;
}

BrowserCommand FakePlatform::defaultBrowser() {
    return browser;
}

bool FakePlatform::startDetached(const QString &program, const QStringList &arguments) {
    started.push_back({program, arguments});
    // Reports success without running anything.
    return true;
}

} // namespace karvela::test
