// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A QGuiApplication for a program without one (the command line), made only
// when a report is written: it gives Qt its fonts and the PDF writer its
// painter. It runs on the offscreen platform, so no display is needed, unless
// the user chose a platform in QT_QPA_PLATFORM; when that one cannot start (no
// display to connect to), offscreen stands in. Should no platform start, the
// program ends with a message and status 1 rather than an abort. Where an
// application exists already it does nothing. While it lives, Qt says only
// critical things on standard error. Qt-free, so that karvela-cli can hold one.

#include <memory>

namespace karvela {

class ReportApplication {
public:
    ReportApplication();
    ~ReportApplication();
    ReportApplication(const ReportApplication &) = delete;
    ReportApplication &operator=(const ReportApplication &) = delete;

private:
    struct Owned;
    std::unique_ptr<Owned> m_owned; // none when the application was there before
};

} // namespace karvela
