// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class QScrollArea;

namespace karvela {

// The surface of one page. Its group boxes are arranged by a function of the
// page's size: the boxes of the lowest row reach the bottom edge and the
// boxes on the right follow the right edge.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(QWidget *parent = nullptr) : QWidget(parent) {}

    void setArrangement(std::function<void(QSize)> arrange);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void(QSize)> m_arrange;
};

// The page as the tab control shows it: it scrolls only when the window is
// made smaller than the page can be arranged in.
QScrollArea *makeScrollingPage(const QString &name, Page *page);

} // namespace karvela
