#pragma once

#include <QWidget>

// The zoom badge in a QR card's corner: a magnifier on a dark circle, at the opacity the card
// gives it.
class HelpSupportQRZoomBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit HelpSupportQRZoomBadge(QWidget *parent = nullptr);

    void setBadgeOpacity(qreal opacity);
    qreal badgeOpacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_opacity = 0.9;
};
