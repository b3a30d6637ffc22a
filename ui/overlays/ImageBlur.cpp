#include "ui/overlays/ImageBlur.h"

#include <array>
#include <cmath>

namespace {

// The widths of three boxes whose repeated blur comes closest to a Gaussian of `sigma`.
std::array<int, 3> boxWidths(qreal sigma)
{
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const qreal idealLowerCount = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes)
        / (-4.0 * lower - 4);
    const int lowerCount = int(std::lround(idealLowerCount));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i)
        widths[i] = i < lowerCount ? lower : lower + 2;
    return widths;
}

// One box blur along a line of `count` pixels `stride` apart; pixels beyond the ends are
// transparent.
void blurLine(const QRgb *source, QRgb *target, int count, qsizetype stride, int radius)
{
    const int width = 2 * radius + 1;
    std::array<int, 4> sum{};
    auto add = [&](int index, int sign) {
        if (index < 0 || index >= count)
            return;
        const QRgb pixel = source[index * stride];
        sum[0] += sign * qAlpha(pixel);
        sum[1] += sign * qRed(pixel);
        sum[2] += sign * qGreen(pixel);
        sum[3] += sign * qBlue(pixel);
    };
    for (int i = -radius; i <= radius; ++i)
        add(i, 1);
    for (int i = 0; i < count; ++i) {
        target[i * stride] = qRgba((sum[1] + width / 2) / width, (sum[2] + width / 2) / width, (sum[3] + width / 2) / width,
                                   (sum[0] + width / 2) / width);
        add(i + radius + 1, 1);
        add(i - radius, -1);
    }
}

void boxBlur(QImage &image, QImage &scratch, int radius)
{
    const qsizetype rowStride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int y = 0; y < image.height(); ++y)
        blurLine(reinterpret_cast<const QRgb *>(image.constScanLine(y)), reinterpret_cast<QRgb *>(scratch.scanLine(y)),
                 image.width(), 1, radius);
    const auto *columns = reinterpret_cast<const QRgb *>(scratch.constBits());
    auto *out = reinterpret_cast<QRgb *>(image.bits());
    for (int x = 0; x < image.width(); ++x)
        blurLine(columns + x, out + x, image.height(), rowStride, radius);
}

} // namespace

QImage blurred(const QImage &image, qreal sigma)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || result.isNull())
        return result;
    QImage scratch(result.size(), QImage::Format_ARGB32_Premultiplied);
    for (int width : boxWidths(sigma))
        boxBlur(result, scratch, (width - 1) / 2);
    return result;
}
