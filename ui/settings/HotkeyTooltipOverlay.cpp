#include "ui/settings/HotkeyTooltipOverlay.h"

#include "ui/settings/HotkeyTooltipPlacement.h"
#include "ui/settings/HotkeyTooltipState.h"
#include "ui/settings/SettingsPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal textPaddingX = 10;
constexpr qreal textPaddingY = 6;
constexpr qreal bubbleRadius = 8;

QFont bubbleFont()
{
    return viewstyle::systemFont(12);
}

QPolygonF arrowShape(const QRectF &frame, HotkeyTooltipDirection direction)
{
    switch (direction) {
    case HotkeyTooltipDirection::right:
        return {{QPointF(frame.left(), frame.center().y()), frame.topRight(), frame.bottomRight()}};
    case HotkeyTooltipDirection::top:
        return {{QPointF(frame.center().x(), frame.bottom()), frame.topLeft(), frame.topRight()}};
    case HotkeyTooltipDirection::bottom:
        break;
    }
    return {{QPointF(frame.center().x(), frame.top()), frame.bottomLeft(), frame.bottomRight()}};
}

} // namespace

HotkeyTooltipOverlay::HotkeyTooltipOverlay(HotkeyTooltipState &state, QWidget &host)
    : QWidget(&host)
    , m_state(state)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    host.installEventFilter(this);
    connect(&m_state, &HotkeyTooltipState::tooltipChanged, this, &HotkeyTooltipOverlay::follow);
    follow();
}

QSizeF HotkeyTooltipOverlay::bubbleSize(const QString &text)
{
    const QFontMetricsF metrics(bubbleFont());
    const QSizeF textSize = metrics.size(0, text);
    return {std::ceil(textSize.width()) + 2 * textPaddingX, std::ceil(textSize.height()) + 2 * textPaddingY};
}

bool HotkeyTooltipOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        follow();
    return QWidget::eventFilter(watched, event);
}

void HotkeyTooltipOverlay::follow()
{
    setGeometry(parentWidget()->rect());
    setVisible(m_state.tooltip().has_value());
    raise();
    update();
}

void HotkeyTooltipOverlay::paintEvent(QPaintEvent *)
{
    const auto &tooltip = m_state.tooltip();
    if (!tooltip)
        return;
    const QRectF target(mapFromGlobal(tooltip->targetRect.topLeft().toPoint()), tooltip->targetRect.size());
    const QSizeF bubble = bubbleSize(tooltip->text);
    const auto placement = HotkeyTooltipPlacement::place(target, size(), bubble, tooltip->preferredDirection);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(settingspalette::tooltipFill);
    const QRectF bubbleRect(placement.bubbleOrigin, bubble);
    painter.drawRoundedRect(bubbleRect, bubbleRadius, bubbleRadius);
    painter.drawPolygon(arrowShape(placement.arrowFrame, placement.direction));
    painter.setPen(Qt::white);
    painter.setFont(bubbleFont());
    painter.drawText(bubbleRect.adjusted(textPaddingX, textPaddingY, -textPaddingX, -textPaddingY), Qt::AlignLeft | Qt::AlignTop,
                     tooltip->text);
}

#include "moc_HotkeyTooltipOverlay.cpp"
