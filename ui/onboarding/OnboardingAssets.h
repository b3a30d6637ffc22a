#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

// The pictures and demo clips of the onboarding, looked up anew on every call in the resource
// search order; every caller draws a fallback when there is none.
namespace OnboardingAssets {

// The PNG picture of exactly that name.
std::optional<QImage> image(const QString &name);
// The demo clip of that name: in each folder an ".mp4" before a ".mov"; the first folder that has
// either wins.
std::optional<QUrl> videoURL(const QString &name);

} // namespace OnboardingAssets

// Draws `image` to cover `box` (aspect kept, overflow cropped), or to fit inside it.
class QPainter;
void paintImageFilling(QPainter &painter, const QImage &image, const QRectF &box);
void paintImageFitting(QPainter &painter, const QImage &image, const QRectF &box);
