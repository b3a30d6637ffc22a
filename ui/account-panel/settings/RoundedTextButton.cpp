#include "ui/account-panel/settings/RoundedTextButton.h"

#include "ui/widgets/ViewStyle.h"

#include <QPainter>

RoundedTextButton::RoundedTextButton(const QString &text, Look look, QWidget *parent)
    : QPushButton(text, parent)
    , m_look(std::move(look))
{
    setFont(viewstyle::systemFont(14, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RoundedTextButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()), metrics.height()).grownBy(m_look.padding);
}

void RoundedTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_look.border ? QPen(*m_look.border, 1) : Qt::NoPen);
    painter.setBrush(m_look.fill);
    const QRectF shape = m_look.border ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    painter.drawRoundedRect(shape, m_look.radius, m_look.radius);
    painter.setPen(m_look.text);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

#include "moc_RoundedTextButton.cpp"
