#pragma once

#include "overlays/RecordingStatusPill.h"

#include <QColor>
#include <QString>

#include <optional>

class RecordingViewModel;

// What the dictation capsule shows, derived from the model as it is now.
namespace RecordingStatusPresentation {

// How wide the tail of the live preview may be, in points, outside and in hands-free mode.
inline constexpr qreal previewTailWidth = 85;
inline constexpr qreal handsFreeTailWidth = 52;

// The live preview on one line: the segments joined, else the preview text, else the streamed
// text.
QString previewDisplayText(const RecordingViewModel &model);
// The first caution pill, but only while idle.
std::optional<RecordingStatusPill> cautionPill(const RecordingViewModel &model);
QColor accentColor(const RecordingViewModel &model);
// The symbol of a warning indicator: a caution pill's own symbol or the triangle, or the
// triangle for an error.
std::optional<QString> warningSymbolName(const RecordingViewModel &model);
// The active persona's symbol, except on an error or a caution pill.
std::optional<QString> personaSymbolName(const RecordingViewModel &model);
// The capsule's one line of text.
QString statusText(const RecordingViewModel &model);
// What the cancel button of a hands-free recording does: runs the model's cancel handler, if any.
void cancelHandsFree(const RecordingViewModel &model);

} // namespace RecordingStatusPresentation
