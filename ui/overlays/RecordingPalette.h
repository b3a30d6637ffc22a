#pragma once

#include <QColor>

// The accent colours of the recording capsule and the meeting overlay: opaque sRGB colours,
// each made once on first use.
namespace RecordingPalette {

const QColor &grey();   // idle capsule; meeting stopped
const QColor &green();  // listening; meeting completed
const QColor &purple(); // transcribing, polishing, task processing
const QColor &red();    // error; meeting error
const QColor &amber();  // idle capsule with a caution pill
const QColor &blue();   // meeting connecting
const QColor &sky();    // meeting streaming
const QColor &violet(); // meeting summarizing

// White at the given opacity: the texts, strokes and fills on the dark glass.
QColor white(qreal opacity);

} // namespace RecordingPalette
