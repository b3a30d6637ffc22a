#include "ui/account/FilledButton.h"

#include "ui/widgets/ViewStyle.h"

#include <QPainter>
#include <QPainterPath>

FilledButton::FilledButton(const QString &title, const QColor &backgroundColor, const QColor &foregroundColor, qreal cornerRadius,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_backgroundColor(backgroundColor)
    , m_foregroundColor(foregroundColor)
    , m_cornerRadius(cornerRadius)
{
    setText(title);
    setFont(viewstyle::systemFont(16, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void FilledButton::setColors(const QColor &backgroundColor, const QColor &foregroundColor)
{
    if (m_backgroundColor == backgroundColor && m_foregroundColor == foregroundColor)
        return;
    m_backgroundColor = backgroundColor;
    m_foregroundColor = foregroundColor;
    update();
}

QSize FilledButton::sizeHint() const
{
    // Room for the title in a 24-point line, and the 48-point minimum height.
    return {fontMetrics().horizontalAdvance(text()) + 32, 48};
}

void FilledButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, m_backgroundColor);
    painter.setPen(m_foregroundColor);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

#include "moc_FilledButton.cpp"
