#include "ui/onboarding/SecondaryOutlineButton.h"

#include "ui/onboarding/OnboardingPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QPainter>

SecondaryOutlineButton::SecondaryOutlineButton(const QString &title, qreal width, qreal height, qreal cornerRadius, qreal scale,
                                               QWidget *parent)
    : QAbstractButton(parent)
    , m_cornerRadius(cornerRadius * scale)
{
    setText(title);
    setFixedSize(qRound(width), qRound(height * scale));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void SecondaryOutlineButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(OnboardingPalette::outlineBorder, 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
    painter.setPen(OnboardingPalette::ink);
    painter.setFont(viewstyle::systemFont(14, QFont::Medium));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

#include "moc_SecondaryOutlineButton.cpp"
