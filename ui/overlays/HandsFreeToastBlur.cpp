#include "ui/overlays/HandsFreeToastBlur.h"

#include <algorithm>
#include <array>
#include <vector>

namespace HandsFreeToastBlur {

namespace {

// One box blur of `count` pixels spaced `stride` apart, starting at `first`; pixels outside count
// as transparent.
void blurLine(QRgb *first, int count, int stride, int radius, std::vector<QRgb> &scratch)
{
    scratch.clear();
    for (int i = 0; i < count; ++i)
        scratch.push_back(first[i * stride]);
    const int window = 2 * radius + 1;
    std::array<int, 4> sum{};
    auto add = [&sum](QRgb pixel, int sign) {
        sum[0] += sign * qAlpha(pixel);
        sum[1] += sign * qRed(pixel);
        sum[2] += sign * qGreen(pixel);
        sum[3] += sign * qBlue(pixel);
    };
    for (int i = 0; i < std::min(radius, count); ++i)
        add(scratch[i], 1);
    for (int i = 0; i < count; ++i) {
        if (i + radius < count)
            add(scratch[i + radius], 1);
        if (i - radius - 1 >= 0)
            add(scratch[i - radius - 1], -1);
        first[i * stride] = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
    }
}

} // namespace

QImage blurred(const QImage &image, qreal radius)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int box = qRound(radius);
    if (box < 1 || result.isNull())
        return result;
    const int width = result.width();
    const int height = result.height();
    const int stride = int(result.bytesPerLine() / sizeof(QRgb));
    auto *pixels = reinterpret_cast<QRgb *>(result.bits());
    std::vector<QRgb> scratch;
    scratch.reserve(size_t(std::max(width, height)));
    // Three box blurs in a row come close to a Gaussian whose deviation is about the box's radius.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            blurLine(pixels + y * stride, width, 1, box, scratch);
        for (int x = 0; x < width; ++x)
            blurLine(pixels + x, height, stride, box, scratch);
    }
    return result;
}

} // namespace HandsFreeToastBlur
