#include "ui/onboarding/PictureCard.h"

#include "ui/onboarding/OnboardingAssets.h"
#include "ui/onboarding/OnboardingPalette.h"

#include <QPainter>
#include <QPainterPath>

PictureCard::PictureCard(const QString &imageName, QSizeF size, qreal cornerRadius, const QColor &fallback, QWidget *parent)
    : QWidget(parent)
    , m_imageName(imageName)
    , m_cornerRadius(cornerRadius)
    , m_fallback(fallback)
{
    setFixedSize(size.toSize());
}

void PictureCard::setImageName(const QString &imageName)
{
    if (m_imageName == imageName)
        return;
    m_imageName = imageName;
    update();
}

void PictureCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
    painter.setClipPath(shape);
    if (const std::optional<QImage> picture = OnboardingAssets::image(m_imageName))
        paintImageFilling(painter, *picture, rect());
    else
        painter.fillPath(shape, m_fallback);
}

PictureCard *makeFeatureCard(const QString &imageName, qreal scale)
{
    return new PictureCard(imageName, QSizeF(330, 340) * scale, 18 * scale, OnboardingPalette::nearWhite);
}

QString keyboardPictureName(bool highlightFn)
{
    return highlightFn ? QStringLiteral("onboarding_keyboard_fn_pressed") : QStringLiteral("onboarding_keyboard_default");
}

PictureCard *makeKeyboardPreviewCard(bool highlightFn, qreal scale)
{
    return new PictureCard(keyboardPictureName(highlightFn), QSizeF(480, 380) * scale, 16 * scale, OnboardingPalette::nearWhite);
}

#include "moc_PictureCard.cpp"
