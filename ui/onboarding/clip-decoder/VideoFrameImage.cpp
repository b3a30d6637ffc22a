#include "ui/onboarding/clip-decoder/VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>

namespace {

// The YUV to RGB matrix of a frame in 16.16 fixed point, with the offset and scale of Y.
struct YuvMatrix
{
    int yScale;
    int yOffset;
    int redFromV;
    int greenFromU;
    int greenFromV;
    int blueFromU;
};

constexpr int fixedOne = 1 << 16;

constexpr int fixed(double value)
{
    return int(value * fixedOne + (value < 0 ? -0.5 : 0.5));
}

YuvMatrix matrixOf(const QVideoFrameFormat &format)
{
    const bool fullRange = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    const bool bt709 = format.colorSpace() == QVideoFrameFormat::ColorSpace_BT709;
    // Limited range spreads Y over 16..235 and the chroma over 16..240.
    const double yScale = fullRange ? 1.0 : 255.0 / 219.0;
    const double chromaScale = fullRange ? 1.0 : 255.0 / 224.0;
    const double kr = bt709 ? 0.2126 : 0.299;
    const double kb = bt709 ? 0.0722 : 0.114;
    const double kg = 1.0 - kr - kb;
    return YuvMatrix{
        fixed(yScale),
        fullRange ? 0 : 16,
        fixed(2 * (1 - kr) * chromaScale),
        fixed(-2 * (1 - kb) * kb / kg * chromaScale),
        fixed(-2 * (1 - kr) * kr / kg * chromaScale),
        fixed(2 * (1 - kb) * chromaScale),
    };
}

QRgb rgbOf(const YuvMatrix &m, int y, int u, int v)
{
    const int luma = (y - m.yOffset) * m.yScale;
    u -= 128;
    v -= 128;
    const auto channel = [](int value) { return std::clamp((value + fixedOne / 2) >> 16, 0, 255); };
    return qRgb(channel(luma + m.redFromV * v), channel(luma + m.greenFromU * u + m.greenFromV * v),
                channel(luma + m.blueFromU * u));
}

// The chroma of 4:2:0 frames: one sample per 2x2 pixels, in two planes or interleaved in one.
struct ChromaPlanes
{
    const uchar *u;
    const uchar *v;
    int stride;
    int step; // 1 for a plane of its own, 2 for interleaved samples
};

ChromaPlanes chromaOf(const QVideoFrame &frame)
{
    switch (frame.pixelFormat()) {
    case QVideoFrameFormat::Format_YUV420P:
        return {frame.bits(1), frame.bits(2), frame.bytesPerLine(1), 1};
    case QVideoFrameFormat::Format_YV12:
        return {frame.bits(2), frame.bits(1), frame.bytesPerLine(1), 1};
    case QVideoFrameFormat::Format_NV12:
        return {frame.bits(1), frame.bits(1) + 1, frame.bytesPerLine(1), 2};
    case QVideoFrameFormat::Format_NV21:
        return {frame.bits(1) + 1, frame.bits(1), frame.bytesPerLine(1), 2};
    default:
        return {nullptr, nullptr, 0, 0};
    }
}

QImage imageFromYuv420(const QVideoFrame &frame, const ChromaPlanes &chroma)
{
    const YuvMatrix matrix = matrixOf(frame.surfaceFormat());
    QImage image(frame.width(), frame.height(), QImage::Format_RGB32);
    const uchar *luma = frame.bits(0);
    const int lumaStride = frame.bytesPerLine(0);
    for (int row = 0; row < image.height(); ++row) {
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(row));
        const uchar *y = luma + row * lumaStride;
        const int chromaRow = (row / 2) * chroma.stride;
        for (int column = 0; column < image.width(); ++column) {
            const int sample = chromaRow + (column / 2) * chroma.step;
            out[column] = rgbOf(matrix, y[column], chroma.u[sample], chroma.v[sample]);
        }
    }
    return image;
}

} // namespace

QImage imageFromVideoFrame(const QVideoFrame &source)
{
    QVideoFrame frame(source);
    if (!frame.isValid() || !frame.map(QVideoFrame::ReadOnly))
        return {};
    QImage image;
    if (const ChromaPlanes chroma = chromaOf(frame); chroma.u) {
        image = imageFromYuv420(frame, chroma);
    } else if (const QImage::Format format = QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
               format != QImage::Format_Invalid) {
        image = QImage(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), format).copy();
    }
    frame.unmap();
    return image;
}
