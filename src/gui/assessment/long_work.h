// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Work that takes seconds (a report of a hundred thousand cases, their
// export) runs on a worker thread behind a progress dialog with a Cancel
// button, so that the window goes on painting and answering meanwhile.

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

namespace karvela {

struct WorkProgress {
    // Set by Cancel; the work looks at it often and stops when it is set.
    std::atomic<bool> cancelled{false};
    // From 0 to 1, set by the work now and then.
    std::atomic<double> fraction{0};
};

// Runs work off the GUI thread and returns once it has ended, the events of
// the program running meanwhile; a dialog over parent shows the progress
// when the work lasts. False when the user cancelled.
bool runWithProgress(QWidget *parent, const QString &label,
                     const std::function<void(WorkProgress &)> &work);

} // namespace karvela
