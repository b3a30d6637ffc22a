#include "ui/overlays/CapsuleIndicator.h"

#include "ui/widgets/SymbolImage.h"

#include <QPainter>

#include <cmath>

CapsuleIndicator::CapsuleIndicator(qreal dotDiameter, qreal dotOpacity, QWidget *parent)
    : QWidget(parent)
    , m_dotDiameter(dotDiameter)
    , m_dotOpacity(dotOpacity)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSymbol(std::nullopt);
}

void CapsuleIndicator::setAccent(const QColor &accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

void CapsuleIndicator::setSymbol(const std::optional<Symbol> &symbol)
{
    m_symbol = symbol;
    const int side = int(std::ceil(symbol ? symbol->frame : m_dotDiameter));
    setFixedSize(side, side);
    update();
}

void CapsuleIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF box(rect());
    if (!m_symbol) {
        QColor dot = m_accent;
        dot.setAlphaF(float(dot.alphaF() * m_dotOpacity));
        painter.setBrush(dot);
        painter.drawEllipse(box);
        return;
    }
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.12f));
    painter.drawEllipse(box);
    const qreal size = m_symbol->size;
    SymbolImage::paint(painter, m_symbol->name, QRectF(box.center() - QPointF(size / 2, size / 2), QSizeF(size, size)),
                       QColor::fromRgbF(1, 1, 1, 0.92f));
}

#include "moc_CapsuleIndicator.cpp"
