#include "ui/settings/HotkeyTooltipIconButton.h"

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
    , m_tooltip(*this, help, preferredDirection, tooltips)
{
    m_icon = templateIconImage(iconName, settingspalette::iconTint, iconBox);
    if (m_icon.isNull())
        m_icon = templateIconImage(fallbackSystemName, settingspalette::iconTint, iconBox);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(help);
}

void HotkeyTooltipIconButton::enterEvent(QEnterEvent *event)
{
    m_tooltip.entered();
    update();
    QAbstractButton::enterEvent(event);
}

void HotkeyTooltipIconButton::leaveEvent(QEvent *event)
{
    m_tooltip.left();
    update();
    QAbstractButton::leaveEvent(event);
}

void HotkeyTooltipIconButton::moveEvent(QMoveEvent *event)
{
    m_tooltip.moved();
    QAbstractButton::moveEvent(event);
}

void HotkeyTooltipIconButton::hideEvent(QHideEvent *event)
{
    m_tooltip.hidden();
    QAbstractButton::hideEvent(event);
}

void HotkeyTooltipIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The icon touches the trailing edge, centred vertically.
    const QRectF box(width() - iconBox.width(), (height() - iconBox.height()) / 2, iconBox.width(), iconBox.height());
    painter.drawPixmap(box, m_icon, m_icon.rect());
}

#include "moc_HotkeyTooltipIconButton.cpp"
