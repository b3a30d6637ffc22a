#include "ui/feedback/HelpSupportQRCodeCard.h"

#include "ui/feedback/HelpSupportQRCodeImage.h"
#include "ui/feedback/HelpSupportQRZoomBadge.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int cardSide = 48;
constexpr int imageSide = 38;
constexpr int badgeSide = 18;
constexpr int badgePadding = 2;

} // namespace

HelpSupportQRCodeCard::HelpSupportQRCodeCard(const HelpSupportQRCodeItem &item, QNetworkAccessManager &network, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
    , m_image(new HelpSupportQRCodeImage(item.imageURL, imageSide, network, this))
    , m_badge(new HelpSupportQRZoomBadge(this))
{
    setFixedSize(cardSide, cardSide);
    setCursor(Qt::PointingHandCursor);
    m_image->move(cardSide - imageSide, cardSide - imageSide);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->setFixedSize(badgeSide, badgeSide);
    m_badge->move(cardSide - badgeSide - badgePadding, cardSide - badgeSide - badgePadding);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HelpSupportQRCodeCard::setHovered(bool hovered)
{
    m_hovered = hovered;
    m_badge->setBadgeOpacity(badgeOpacity());
}

void HelpSupportQRCodeCard::setSelected(bool selected)
{
    m_selected = selected;
    m_badge->setBadgeOpacity(badgeOpacity());
}

qreal HelpSupportQRCodeCard::badgeOpacity() const
{
    return m_hovered || m_selected ? 1.0 : 0.9;
}

void HelpSupportQRCodeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(face, Qt::white);
}

void HelpSupportQRCodeCard::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    Q_EMIT pointerEntered();
}

void HelpSupportQRCodeCard::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    Q_EMIT pointerLeft();
}

#include "moc_HelpSupportQRCodeCard.cpp"
