#include "ui/dashboard/dictionary/DictionaryTooltipIconButton.h"

#include "ui/dashboard/dictionary/DictionaryAssetIcon.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/settings/HotkeyTooltipState.h"

#include <QPainter>
#include <QPainterPath>

DictionaryTooltipIconButton::DictionaryTooltipIconButton(const QString &imageName, const QString &tooltipText,
                                                         HotkeyTooltipDirection preferredTooltipDirection,
                                                         HotkeyTooltipState &tooltips, QWidget *parent)
    : QAbstractButton(parent)
    , m_imageName(imageName)
    , m_tooltipText(tooltipText)
    , m_direction(preferredTooltipDirection)
    , m_tooltips(tooltips)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tooltipText);
}

DictionaryTooltipIconButton::~DictionaryTooltipIconButton()
{
    hideOwnTooltip();
}

void DictionaryTooltipIconButton::enterEvent(QEnterEvent *event)
{
    m_isHovering = true;
    showTooltip();
    update();
    QAbstractButton::enterEvent(event);
}

void DictionaryTooltipIconButton::leaveEvent(QEvent *event)
{
    m_isHovering = false;
    hideOwnTooltip();
    update();
    QAbstractButton::leaveEvent(event);
}

void DictionaryTooltipIconButton::moveEvent(QMoveEvent *event)
{
    // A visible tooltip follows its button.
    if (m_isHovering)
        showTooltip();
    QAbstractButton::moveEvent(event);
}

void DictionaryTooltipIconButton::hideEvent(QHideEvent *event)
{
    m_isHovering = false;
    hideOwnTooltip();
    QAbstractButton::hideEvent(event);
}

void DictionaryTooltipIconButton::showTooltip()
{
    if (m_tooltipText.isEmpty() || !isVisible())
        return;
    const QRectF target(mapToGlobal(QPoint(0, 0)), size());
    m_tooltips.setTooltip(HotkeyTooltip{m_tooltipID, m_tooltipText, target, m_direction});
}

void DictionaryTooltipIconButton::hideOwnTooltip()
{
    if (m_tooltips.tooltip() && m_tooltips.tooltip()->id == m_tooltipID)
        m_tooltips.setTooltip(std::nullopt);
}

void DictionaryTooltipIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_isHovering) {
        QPainterPath highlight;
        highlight.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(highlight, dictionarypalette::buttonHighlight);
    }
    paintDictionaryAsset(painter, m_imageName, QRectF(rect()));
}
