#include "ui/update/PromptLinkButton.h"

#include "ui/widgets/SymbolImage.h"

#include <QPainter>

#include <cmath>

PromptLinkButton::PromptLinkButton(const QString &text, const QFont &font, const QColor &color, int height,
                                   PromptLinkTrailing trailing, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_height(height)
    , m_trailing(std::move(trailing))
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(sizeHint());
}

qreal PromptLinkButton::textWidth() const
{
    return QFontMetricsF(font()).horizontalAdvance(text());
}

QSize PromptLinkButton::sizeHint() const
{
    qreal width = textWidth();
    if (!m_trailing.symbol.isEmpty())
        width += m_height - m_trailing.overlap + m_trailing.inset;
    return {int(std::ceil(width)), m_height};
}

void PromptLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_color);
    painter.setFont(font());
    const qreal width = textWidth();
    painter.drawText(QRectF(0, 0, width + 1, m_height), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_trailing.symbol.isEmpty())
        return;
    const QRectF square(width - m_trailing.overlap, 0, m_height, m_height);
    QRectF box(0, 0, m_trailing.pointSize, m_trailing.pointSize);
    box.moveCenter(square.center());
    SymbolImage::paint(painter, m_trailing.symbol, box, m_color);
}

#include "moc_PromptLinkButton.cpp"
