#include "ui/overlays/CircleButton.h"

#include "ui/overlays/HelpModifier.h"
#include "ui/overlays/RecordingPalette.h"
#include "ui/widgets/SymbolImage.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal symbolSize = 10.5;

} // namespace

CircleButton::CircleButton(QString symbol, std::function<void()> action, std::optional<QString> help, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_action(std::move(action))
{
    setFixedSize(24, 24);
    setFocusPolicy(Qt::NoFocus);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(RecordingPalette::white(0.16));
    shadow->setBlurRadius(10); // a blur radius of 5, given as Qt's diameter
    shadow->setOffset(0, 1.5);
    setGraphicsEffect(shadow);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    HelpModifier{std::move(help)}.apply(*this);
    connect(&m_presenceAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_presence = value.toReal();
        update();
    });
    connect(&m_presenceAnimation, &QVariantAnimation::finished, this, [this] {
        if (!m_present)
            hide();
    });
}

void CircleButton::setPresent(bool present, const CapsuleAnimation &animation)
{
    const bool settled = isHidden() != present;
    if (present == m_present && (settled || m_presenceAnimation.state() == QAbstractAnimation::Running))
        return;
    m_present = present;
    m_presenceAnimation.stop();
    if (animation.duration.count() <= 0 || (!present && !isVisible())) {
        m_presence = 1;
        setVisible(present);
        return;
    }
    if (present && isHidden()) {
        m_presence = 0;
        show();
    }
    m_presenceAnimation.setStartValue(m_presence);
    m_presenceAnimation.setEndValue(present ? 1.0 : 0.0);
    m_presenceAnimation.setDuration(int(animation.duration.count()));
    m_presenceAnimation.setEasingCurve(animation.easing);
    m_presenceAnimation.start();
}

void CircleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_presence != 1) {
        painter.setOpacity(std::clamp(m_presence, 0.0, 1.0));
        painter.translate(QRectF(rect()).center());
        painter.scale(std::max(m_presence, 0.0), std::max(m_presence, 0.0));
        painter.translate(-QRectF(rect()).center());
    }
    const QRectF circle(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(RecordingPalette::white(0.18));
    painter.drawEllipse(circle);
    // The outline is stroked on the edge; the half outside the 24 points is cut off.
    painter.setPen(QPen(RecordingPalette::white(0.26), 0.9));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    const QRectF symbolBox(circle.center() - QPointF(symbolSize / 2, symbolSize / 2), QSizeF(symbolSize, symbolSize));
    SymbolImage::paint(painter, m_symbol, symbolBox, RecordingPalette::white(0.94));
}

#include "moc_CircleButton.cpp"
