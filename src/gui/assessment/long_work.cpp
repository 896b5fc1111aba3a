// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/assessment/long_work.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace karvela {

namespace {

constexpr int Steps = 1000;
// A report of a few cases is done before a dialog would be worth reading.
constexpr int ShowAfterMs = 400;
constexpr int RefreshMs = 100;

} // namespace

bool runWithProgress(QWidget *parent, const QString &label,
                     const std::function<void(WorkProgress &)> &work) {
    WorkProgress progress;
    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, Steps, parent);
    dialog.setObjectName(QStringLiteral("ProgressDialog"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(ShowAfterMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&progress, &dialog] {
        progress.cancelled = true;
        dialog.setLabelText(QStringLiteral("Cancelling\u2026"));
    });

    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QTimer refresh;
    refresh.setInterval(RefreshMs);
    QObject::connect(&refresh, &QTimer::timeout, &dialog, [&progress, &dialog] {
        // Escape closes the dialog through cancel(), which does not say so.
        if (dialog.wasCanceled() && !progress.cancelled)
            Q_EMIT dialog.canceled();
        if (!progress.cancelled)
            dialog.setValue(static_cast<int>(std::lround(progress.fraction.load() * Steps)));
    });
    // The work reads locals of this function: the loop below returns only
    // once it has ended, cancelled or not.
    watcher.setFuture(QtConcurrent::run([&work, &progress] { work(progress); }));
    refresh.start();
    if (!watcher.isFinished())
        loop.exec();
    watcher.waitForFinished();
    return !progress.cancelled;
}

} // namespace karvela
