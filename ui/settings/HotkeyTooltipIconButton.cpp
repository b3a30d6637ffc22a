#include "ui/settings/HotkeyTooltipIconButton.h"

#include "ui/settings/HotkeyTooltipState.h"
#include "ui/settings/SettingsPalette.h"
#include "ui/widgets/SymbolImage.h"

#include <QPainter>

namespace {

constexpr QSizeF iconBox(10, 10);

} // namespace

QPixmap templateIconImage(const QString &name, const QColor &color, QSizeF size)
{
    return SymbolImage::pixmap(name, size, color, 2.0);
}

HotkeyTooltipIconButton::HotkeyTooltipIconButton(const QString &iconName, const QString &fallbackSystemName, const QString &help,
                                                 HotkeyTooltipDirection preferredDirection, HotkeyTooltipState &tooltips,
                                                 QWidget *parent)
    : QAbstractButton(parent)
    , m_help(help)
    , m_direction(preferredDirection)
    , m_tooltips(tooltips)
{
    m_icon = templateIconImage(iconName, settingspalette::iconTint, iconBox);
    if (m_icon.isNull())
        m_icon = templateIconImage(fallbackSystemName, settingspalette::iconTint, iconBox);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(help);
}

HotkeyTooltipIconButton::~HotkeyTooltipIconButton()
{
    hideOwnTooltip();
}

void HotkeyTooltipIconButton::enterEvent(QEnterEvent *event)
{
    m_isHovering = true;
    showTooltip();
    QAbstractButton::enterEvent(event);
}

void HotkeyTooltipIconButton::leaveEvent(QEvent *event)
{
    m_isHovering = false;
    hideOwnTooltip();
    QAbstractButton::leaveEvent(event);
}

void HotkeyTooltipIconButton::moveEvent(QMoveEvent *event)
{
    // A visible tooltip follows its button.
    if (m_isHovering)
        showTooltip();
    QAbstractButton::moveEvent(event);
}

void HotkeyTooltipIconButton::hideEvent(QHideEvent *event)
{
    hideOwnTooltip();
    QAbstractButton::hideEvent(event);
}

void HotkeyTooltipIconButton::showTooltip()
{
    if (m_help.isEmpty() || !isVisible())
        return;
    const QRectF target(mapToGlobal(QPoint(0, 0)), size());
    m_tooltips.setTooltip(HotkeyTooltip{m_tooltipID, m_help, target, m_direction});
}

void HotkeyTooltipIconButton::hideOwnTooltip()
{
    if (m_tooltips.tooltip() && m_tooltips.tooltip()->id == m_tooltipID)
        m_tooltips.setTooltip(std::nullopt);
}

void HotkeyTooltipIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The icon touches the trailing edge, centred vertically.
    const QRectF box(width() - iconBox.width(), (height() - iconBox.height()) / 2, iconBox.width(), iconBox.height());
    painter.drawPixmap(box, m_icon, m_icon.rect());
}
