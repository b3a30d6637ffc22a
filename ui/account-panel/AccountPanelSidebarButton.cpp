#include "ui/account-panel/AccountPanelSidebarButton.h"

#include "ui/account-panel/AccountPanelPalette.h"

#include "account-panel/AccountPanelNavInfo.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The label's own padding, then the extra reach of the clickable area around it.
constexpr int tabLabelPaddingX = 14;
constexpr int tabLabelPaddingY = 9;
constexpr int tabReachX = 8;
constexpr int tabReachY = 6;
constexpr int tabIconSize = 16;
constexpr int tabSpacing = 12;
constexpr qreal tabPlateRadius = 12;

} // namespace

AccountPanelSidebarButton::AccountPanelSidebarButton(AccountPanelNav item, bool isActive, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
    , m_isActive(isActive)
{
    setObjectName(QStringLiteral("account-panel-tab-") + accountpanelnav::rawValue(item));
    setText(accountpanelnav::title(item));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setActive(isActive);
}

void AccountPanelSidebarButton::setActive(bool active)
{
    m_isActive = active;
    setFont(viewstyle::systemFont(15, active ? QFont::DemiBold : QFont::Normal));
    update();
}

QSize AccountPanelSidebarButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int labelHeight = std::max(tabIconSize, metrics.height()) + 2 * tabLabelPaddingY;
    return {tabIconSize + tabSpacing + metrics.horizontalAdvance(text()) + 2 * (tabLabelPaddingX + tabReachX),
            labelHeight + 2 * tabReachY};
}

void AccountPanelSidebarButton::paintEvent(QPaintEvent *)
{
    using namespace accountpanelpalette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.92);
    const QRectF plate = QRectF(rect()).adjusted(tabReachX, tabReachY, -tabReachX, -tabReachY);
    if (m_isActive) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(white);
        painter.drawRoundedRect(plate, tabPlateRadius, tabPlateRadius);
    }
    const QColor color = m_isActive ? primaryText : secondaryText;
    const QRectF icon(plate.left() + tabLabelPaddingX, plate.center().y() - tabIconSize / 2.0, tabIconSize, tabIconSize);
    SymbolImage::paint(painter, accountpanelnav::iconName(m_item), icon, color);
    painter.setPen(color);
    painter.setFont(font());
    const QRectF textBox(icon.right() + tabSpacing, plate.top(), plate.right() - tabLabelPaddingX - icon.right() - tabSpacing,
                         plate.height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text());
}

#include "moc_AccountPanelSidebarButton.cpp"
