// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

// The About box: a window of its own, created hidden with the main window and
// shown by its Help menu. Closing it only hides it, so it opens again as it
// was; it goes away together with the main window that owns it.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget *owner);

    // "Close": hides the box.
    void Button1Click();
    // The two links: the English and the Russian help page in the browser.
    void LabelKarvelaEngClick();
    void LabelKarvelaRusClick();

    void setVisible(bool visible) override;

    QGroupBox *GroupBoxAbout3 = nullptr;
    QWidget *Image2 = nullptr; // the emblem
    QLabel *Label3 = nullptr;  // name, version, build, platform
    QGroupBox *GroupBoxAbout1 = nullptr;
    QLabel *Label1 = nullptr; // developers
    QGroupBox *GroupBoxAbout2 = nullptr;
    QLabel *Label2 = nullptr; // years and authors
    QLabel *LabelAddrEngHead = nullptr;
    QLabel *LabelKarvelaEng = nullptr;
    QLabel *LabelKarvelaRus = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void arrange();
};
