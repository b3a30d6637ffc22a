#include "ui/dashboard/history/HistoryBatchHeaderActionButton.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/history/HistoryActionIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int horizontalPadding = 6;
constexpr int verticalPadding = 4;
constexpr int iconSide = 20;
constexpr int iconToTitle = 6;

} // namespace

HistoryBatchHeaderActionButton::HistoryBatchHeaderActionButton(const QString &iconName, const QString &fallbackSystemName,
                                                               const QString &title, std::function<void()> action,
                                                               QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(new HistoryActionIcon(iconName, fallbackSystemName, {iconSide, iconSide}, dashboardpalette::historyHeaderIconTint(),
                                   this))
{
    setText(title);
    setFont(viewstyle::systemFont(12));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    m_icon->move(horizontalPadding, verticalPadding);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
        if (m_isEnabled)
            action();
    });
}

QSize HistoryBatchHeaderActionButton::sizeHint() const
{
    const qreal title = QFontMetricsF(font()).horizontalAdvance(text());
    return {int(std::ceil(horizontalPadding + iconSide + iconToTitle + title + horizontalPadding)),
            iconSide + 2 * verticalPadding};
}

void HistoryBatchHeaderActionButton::setActionEnabled(bool enabled)
{
    if (m_isEnabled == enabled)
        return;
    m_isEnabled = enabled;
    if (enabled)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void HistoryBatchHeaderActionButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_isHovering = true;
    update();
}

void HistoryBatchHeaderActionButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_isHovering = false;
    update();
}

void HistoryBatchHeaderActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal fade = m_isEnabled ? 1.0 : 0.55;
    if (m_isHovering || isDown()) {
        QColor fill = dashboardpalette::hoverFill();
        fill.setAlphaF(fade);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, fill);
    }
    QColor tint = dashboardpalette::historyHeaderIconTint();
    tint.setAlphaF(fade * (isDown() ? 0.86 : 1.0));
    // The icon is a widget of its own: it fades through its tint.
    m_icon->setTint(tint);
    painter.setPen(tint);
    const qreal titleLeft = horizontalPadding + iconSide + iconToTitle;
    painter.drawText(QRectF(titleLeft, 0, width() - titleLeft, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

#include "moc_HistoryBatchHeaderActionButton.cpp"
