#pragma once

#include <QImage>

class QVideoFrame;

// The picture of a decoded video frame, converted on the processor. Qt's own conversion
// (`QVideoFrame::toImage`) makes an OpenGL context for the calling thread and keeps it for the
// life of the thread; without a graphics card that is Mesa's software rasteriser, which maps LLVM
// and starts a thread per core, all of it kept after the last clip has ended. Planar and
// semi-planar 4:2:0 YUV (what the software decoders give) and the RGB formats are converted;
// any other format gives a null image.
QImage imageFromVideoFrame(const QVideoFrame &frame);
