// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/platform/platform.h"

#include <deque>
#include <functional>
#include <vector>

namespace karvela::test {

// A desktop that answers from the test's script and remembers what the
// program showed it.
class FakePlatform : public Platform {
public:
    struct Message {
        enum class Kind { Warning, Error } kind;
        QString caption;
        QString text;
        bool operator==(const Message &) const = default;
    };

    std::vector<Message> messages;
    // Called while a message is "open", e.g. to look at the window then.
    std::function<void(const Message &)> onMessage;

    // The questions asked, and the index of the answer each gets, in order.
    struct Question {
        QString caption;
        QString text;
        QStringList answers;
    };
    std::vector<Question> questions;
    // The index of the answer to each question, in order; a question the
    // test did not expect throws.
    std::deque<int> questionAnswers;

    std::vector<FileDialogSetup> dialogsShown;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<QColor>> colourAnswers;
    std::vector<QColor> colourDialogPresets;
    QString clipboard;
    BrowserCommand browser;
    struct Started {
        QString program;
        QStringList arguments;
    };
    std::vector<Started> started;

    // The texts of all messages, in the order they were shown.
    QStringList texts() const;

    void showWarning(QWidget *parent, const QString &text) override;
    void showError(QWidget *parent, const QString &caption, const QString &text) override;
    int ask(QWidget *parent, const QString &caption, const QString &text,
            const QStringList &answers) override;
    std::optional<QString> chooseFile(QWidget *parent, const FileDialogSetup &dialog) override;
    std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial) override;
    void setClipboardText(const QString &text) override;
    BrowserCommand defaultBrowser() override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

} // namespace karvela::test
