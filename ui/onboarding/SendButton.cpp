#include "ui/onboarding/SendButton.h"

#include "ui/onboarding/OnboardingAssets.h"
#include "ui/onboarding/OnboardingPalette.h"
#include "ui/widgets/SymbolImage.h"

#include <QPainter>

SendButton::SendButton(bool isEnabled, qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_isEnabled(isEnabled)
{
    setFixedSize(qRound(32 * scale), qRound(32 * scale));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SendButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString name = m_isEnabled ? QStringLiteral("onboarding_practice_send_pressed")
                                     : QStringLiteral("onboarding_practice_send");
    if (const std::optional<QImage> picture = OnboardingAssets::image(name)) {
        paintImageFitting(painter, *picture, rect());
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_isEnabled ? OnboardingPalette::darkText : OnboardingPalette::disabledGrey);
    painter.drawEllipse(rect());
    const qreal glyph = 12;
    SymbolImage::paint(painter, QStringLiteral("arrow.up"), QRectF((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph),
                       Qt::white);
}

#include "moc_SendButton.cpp"
