// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/page.h"

#include <QScrollArea>

namespace karvela {

void Page::setArrangement(std::function<void(QSize)> arrange) {
    m_arrange = std::move(arrange);
    m_arrange(size());
}

void Page::resizeEvent(QResizeEvent *) {
    if (m_arrange)
        m_arrange(size());
}

QScrollArea *makeScrollingPage(const QString &name, Page *page) {
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page itself is no stop on the Tab chain: focus goes to its controls.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    return scroll;
}

} // namespace karvela
