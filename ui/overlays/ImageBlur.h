#pragma once

#include <QImage>

// A Gaussian blur of standard deviation `sigma` (in pixels), approximated by three box blurs.
// The image is turned into premultiplied ARGB32; what lies beyond its edges counts as
// transparent, so a shape needs a margin of about 3 * sigma to blur without being cut.
QImage blurred(const QImage &image, qreal sigma);
