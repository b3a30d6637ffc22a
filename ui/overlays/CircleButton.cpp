#include "ui/overlays/CircleButton.h"

#include "ui/overlays/HelpModifier.h"
#include "ui/widgets/SymbolImage.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

namespace {

constexpr qreal symbolSize = 10.5;

QColor white(qreal opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

} // namespace

CircleButton::CircleButton(QString symbol, std::function<void()> action, std::optional<QString> help, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_action(std::move(action))
{
    setFixedSize(24, 24);
    setFocusPolicy(Qt::NoFocus);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(white(0.16));
    shadow->setBlurRadius(10); // a blur radius of 5, given as Qt's diameter
    shadow->setOffset(0, 1.5);
    setGraphicsEffect(shadow);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    HelpModifier{std::move(help)}.apply(*this);
}

void CircleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.18));
    painter.drawEllipse(circle);
    // The outline is stroked on the edge; the half outside the 24 points is cut off.
    painter.setPen(QPen(white(0.26), 0.9));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    const QRectF symbolBox(circle.center() - QPointF(symbolSize / 2, symbolSize / 2), QSizeF(symbolSize, symbolSize));
    SymbolImage::paint(painter, m_symbol, symbolBox, white(0.94));
}
