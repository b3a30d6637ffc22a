#pragma once

#include "ui/feedback/HelpSupportQRCodeItem.h"

#include <QAbstractButton>

class HelpSupportQRCodeImage;
class HelpSupportQRZoomBadge;
class QNetworkAccessManager;

// A group's QR thumbnail: the image on a white 48 × 48 card with a zoom badge in its corner,
// fainter unless the card is hovered or its code is shown enlarged. It tells when the pointer
// enters or leaves it; the sheet keeps the hover and the selection.
class HelpSupportQRCodeCard final : public QAbstractButton
{
    Q_OBJECT

public:
    HelpSupportQRCodeCard(const HelpSupportQRCodeItem &item, QNetworkAccessManager &network, QWidget *parent = nullptr);

    const HelpSupportQRCodeItem &item() const { return m_item; }
    HelpSupportQRCodeImage *image() const { return m_image; }
    void setHovered(bool hovered);
    void setSelected(bool selected);
    qreal badgeOpacity() const;

Q_SIGNALS:
    void pointerEntered();
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    HelpSupportQRCodeItem m_item;
    HelpSupportQRCodeImage *m_image;
    HelpSupportQRZoomBadge *m_badge;
    bool m_hovered = false;
    bool m_selected = false;
};
