#include "ui/dashboard/personas/PersonaCapsuleButton.h"

#include "ui/widgets/ViewStyle.h"

#include <QPainter>

PersonaCapsuleButton::PersonaCapsuleButton(qreal fontSize, QMargins padding, Look enabled, Look disabled, QWidget *parent)
    : QAbstractButton(parent)
    , m_padding(padding)
    , m_enabled(std::move(enabled))
    , m_disabled(std::move(disabled))
{
    setFont(viewstyle::systemFont(fontSize, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PersonaCapsuleButton::sizeHint() const
{
    return {m_padding.left() + fontMetrics().horizontalAdvance(text()) + m_padding.right(),
            m_padding.top() + fontMetrics().height() + m_padding.bottom()};
}

void PersonaCapsuleButton::paintEvent(QPaintEvent *)
{
    const Look &look = isEnabled() ? m_enabled : m_disabled;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setPen(look.text);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

#include "moc_PersonaCapsuleButton.cpp"
