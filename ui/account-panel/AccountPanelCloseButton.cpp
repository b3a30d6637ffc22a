#include "ui/account-panel/AccountPanelCloseButton.h"

#include "ui/account-panel/AccountPanelPalette.h"

#include "core/Localization.h"
#include "ui/widgets/SymbolImage.h"

#include <QPainter>

namespace {

constexpr int closeGlyphSize = 12;
constexpr int closeDiscPadding = 10;
constexpr int closeReach = 4;      // the clickable area beyond the disc
constexpr int closeShadowRoom = 6; // room below for the shadow
constexpr int closeDiscSide = closeGlyphSize + 2 * closeDiscPadding;

} // namespace

AccountPanelCloseButton::AccountPanelCloseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("account-panel-close"));
    setToolTip(localizedString(QStringLiteral("roda_dashboard_common_close")));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QSize AccountPanelCloseButton::sizeHint() const
{
    return {closeDiscSide + 2 * closeReach, closeDiscSide + 2 * closeReach + closeShadowRoom};
}

void AccountPanelCloseButton::enterEvent(QEnterEvent *event)
{
    m_isHovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AccountPanelCloseButton::leaveEvent(QEvent *event)
{
    m_isHovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void AccountPanelCloseButton::paintEvent(QPaintEvent *)
{
    using namespace accountpanelpalette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.92);
    const QRectF disc(closeReach, closeReach, closeDiscSide, closeDiscSide);
    painter.setPen(Qt::NoPen);
    // Shadow: black 8 %, three points down, softened by a few widening rings.
    for (int ring = 0; ring < 3; ++ring) {
        painter.setBrush(QColor(0, 0, 0, 7 - 2 * ring));
        const qreal grow = 1.0 + ring * 1.5;
        painter.drawEllipse(disc.translated(0, 3).adjusted(-grow, -grow, grow, grow));
    }
    painter.setBrush(withOpacity(mutedFill, 0.8));
    painter.drawEllipse(disc);
    painter.setBrush(withOpacity(white, m_isHovering ? 0.15 : 0.0));
    painter.drawEllipse(disc);
    const QRectF glyph(disc.center().x() - closeGlyphSize / 2.0, disc.center().y() - closeGlyphSize / 2.0, closeGlyphSize,
                       closeGlyphSize);
    SymbolImage::paint(painter, QStringLiteral("xmark"), glyph.adjusted(1.5, 1.5, -1.5, -1.5), secondaryText);
}

#include "moc_AccountPanelCloseButton.cpp"
