# SPDX-License-Identifier: GPL-3.0-or-later
#
# Precompiled headers for the big third-party headers that most files of a
# target read: Qt Widgets for the window and its tests, GoogleTest for the test
# programs, CLI11 for the command line. The core gets none, so nothing of Qt
# can reach it this way. Every file still includes what it uses; the dev-asan
# build turns them off, so a file that compiles only thanks to one fails there.
option(KARVELA_PRECOMPILED_HEADERS "Precompile the Qt Widgets, GoogleTest and CLI11 headers" ON)

set(karvela_std_pch_headers <algorithm> <functional> <memory> <optional> <string> <utility>
                            <vector>)
set(karvela_qt_widgets_pch_headers
    <QApplication> <QCheckBox> <QComboBox> <QGroupBox> <QLabel> <QLineEdit> <QPainter>
    <QPushButton> <QString> <QTabWidget> <QWidget>)

function(karvela_precompile_headers target)
  if(KARVELA_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
