#pragma once

#include <QtGlobal>

// What the onboarding's looping video and its decoder process say to each other over the
// decoder's standard input and output (both on this machine, so in its own byte order).
//
// To the decoder: one line "<clip bytes> <width> <height> <rate>\n" followed by the clip's bytes,
// then, whenever the rate changes, a line "rate <rate>\n". The width and height are the pixels
// the picture is to cover; the rate is the one to play at. The end of its input ends the decoder.
//
// From the decoder: every frame as a `ClipFrameHeader` followed by width x height pixels of
// QImage::Format_RGB32, row after row. A decoder that cannot play the clip ends with a status
// other than 0.
namespace ClipFrameProtocol {

struct ClipFrameHeader
{
    quint32 width = 0;
    quint32 height = 0;
    // Where the frame is in the clip.
    qint64 positionMs = 0;
};

// Frames larger than this are refused as garbage.
inline constexpr quint32 maxSide = 8192;

inline qsizetype pixelBytes(const ClipFrameHeader &header)
{
    return qsizetype(header.width) * qsizetype(header.height) * 4;
}

} // namespace ClipFrameProtocol
