#include "ui/overlays/WideClickableButton.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>

#include <cmath>

namespace {

constexpr qreal pressedOpacity = 0.92;

} // namespace

WideClickableButton::WideClickableButton(QWidget *label, WideClickableButtonStyle buttonStyle, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_buttonStyle(buttonStyle)
    , m_dimming(new QGraphicsOpacityEffect(label))
{
    const int vertical = int(std::lround(buttonStyle.verticalPadding));
    const int horizontal = int(std::lround(buttonStyle.horizontalPadding));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->setSpacing(0);
    layout->addWidget(label);
    // Presses anywhere over the label reach the button, as presses on the padding do.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dimming->setOpacity(1.0);
    label->setGraphicsEffect(m_dimming);
}

qreal WideClickableButton::labelOpacity() const
{
    return m_dimming->opacity();
}

QSize WideClickableButton::sizeHint() const
{
    return layout()->sizeHint();
}

QSize WideClickableButton::minimumSizeHint() const
{
    return layout()->minimumSize();
}

bool WideClickableButton::event(QEvent *event)
{
    const bool handled = QAbstractButton::event(event);
    followDownState();
    return handled;
}

void WideClickableButton::paintEvent(QPaintEvent *) {}

void WideClickableButton::followDownState()
{
    const qreal opacity = isDown() ? pressedOpacity : 1.0;
    if (m_dimming->opacity() != opacity)
        m_dimming->setOpacity(opacity);
}
