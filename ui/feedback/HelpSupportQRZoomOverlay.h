#pragma once

#include "ui/feedback/HelpSupportQRCodeItem.h"

#include <QWidget>

#include <functional>

class HelpSupportQRCodeImage;
class QLabel;
class QNetworkAccessManager;
class QPushButton;

// A group's QR code enlarged over the whole help sheet: a 224 × 217 white panel with the code and
// the group's name on a dimmed layer. A click on the dimmed layer or the close button calls
// `onClose`; a click on the panel does nothing.
class HelpSupportQRZoomOverlay final : public QWidget
{
    Q_OBJECT

public:
    HelpSupportQRZoomOverlay(const HelpSupportQRCodeItem &item, QNetworkAccessManager &network, std::function<void()> onClose,
                             QWidget *parent = nullptr);

    const HelpSupportQRCodeItem &item() const { return m_item; }
    QWidget *panel() const { return m_panel; }
    HelpSupportQRCodeImage *image() const { return m_image; }
    QLabel *title() const { return m_title; }
    QPushButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    HelpSupportQRCodeItem m_item;
    std::function<void()> m_onClose;
    QWidget *m_panel;
    HelpSupportQRCodeImage *m_image;
    QLabel *m_title;
    QPushButton *m_close;
};
