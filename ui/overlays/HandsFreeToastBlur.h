#pragma once

#include <QImage>

// The soft edges of the toast cards: a Gaussian-like blur made of three box blurs.
namespace HandsFreeToastBlur {

// `image` blurred with about `radius` pixels of standard deviation, same size, premultiplied
// ARGB; what would spill past the edges is lost, so leave a margin of about twice the radius.
QImage blurred(const QImage &image, qreal radius);

} // namespace HandsFreeToastBlur
