#include "ui/update/PromptSymbolButton.h"

#include "ui/widgets/SymbolImage.h"

#include <QPainter>

PromptSymbolButton::PromptSymbolButton(const QString &symbol, qreal pointSize, const QColor &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_pointSize(pointSize)
    , m_color(color)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PromptSymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box(0, 0, m_pointSize, m_pointSize);
    box.moveCenter(QRectF(rect()).center());
    SymbolImage::paint(painter, m_symbol, box, m_color);
}

#include "moc_PromptSymbolButton.cpp"
