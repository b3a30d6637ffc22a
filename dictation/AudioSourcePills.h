#pragma once

#include "core/VozoZovurido.h"
#include "overlays/RecordingStatusPill.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The capsule's pills that show what is being recorded: the microphone, or the system audio
// through the loopback device with a caution when that device is missing or not the default
// input; then "Streaming" while the streaming preview is on. Every pill gets a fresh id.
//   deviceNames: every audio device's name; defaultInputName: the default input's, when readable.
QList<RecordingStatusPill> audioSourcePills(AudioInputSource preferredInput, StreamingPreviewMode streamingMode,
                                            const QStringList &deviceNames, const std::optional<QString> &defaultInputName);
