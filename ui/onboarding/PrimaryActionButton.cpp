#include "ui/onboarding/PrimaryActionButton.h"

#include "ui/onboarding/OnboardingPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QPainter>
#include <QPainterPath>

PrimaryActionButton::PrimaryActionButton(const QString &title, qreal width, qreal height, qreal fontSize, qreal cornerRadius,
                                         qreal scale, QWidget *parent)
    : QAbstractButton(parent)
    , m_fontSize(fontSize)
    , m_cornerRadius(cornerRadius * scale)
{
    setText(title);
    setFixedSize(qRound(width), qRound(height * scale));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PrimaryActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, isEnabled() ? OnboardingPalette::accent : OnboardingPalette::disabledGrey);
    painter.setPen(Qt::white);
    painter.setFont(viewstyle::systemFont(m_fontSize, QFont::Medium));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

#include "moc_PrimaryActionButton.cpp"
