#include "ui/dashboard/dictionary/DictionaryTooltipIconButton.h"

#include "ui/dashboard/dictionary/DictionaryAssetIcon.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"

#include <QPainter>
#include <QPainterPath>

DictionaryTooltipIconButton::DictionaryTooltipIconButton(const QString &imageName, const QString &tooltipText,
                                                         HotkeyTooltipDirection preferredTooltipDirection,
                                                         HotkeyTooltipState &tooltips, QWidget *parent)
    : QAbstractButton(parent)
    , m_imageName(imageName)
    , m_tooltip(*this, tooltipText, preferredTooltipDirection, tooltips)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tooltipText);
}

void DictionaryTooltipIconButton::enterEvent(QEnterEvent *event)
{
    m_tooltip.entered();
    update();
    QAbstractButton::enterEvent(event);
}

void DictionaryTooltipIconButton::leaveEvent(QEvent *event)
{
    m_tooltip.left();
    update();
    QAbstractButton::leaveEvent(event);
}

void DictionaryTooltipIconButton::moveEvent(QMoveEvent *event)
{
    m_tooltip.moved();
    QAbstractButton::moveEvent(event);
}

void DictionaryTooltipIconButton::hideEvent(QHideEvent *event)
{
    m_tooltip.hidden();
    QAbstractButton::hideEvent(event);
}

void DictionaryTooltipIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_tooltip.isHovering()) {
        QPainterPath highlight;
        highlight.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(highlight, dictionarypalette::buttonHighlight);
    }
    paintDictionaryAsset(painter, m_imageName, QRectF(rect()));
}

#include "moc_DictionaryTooltipIconButton.cpp"
