#pragma once

#include "speech/ASRInstructionAction.h"

#include <QString>

#include <optional>

class SettingsStore;

// The instruction every recognition request of a dictation carries: polish the transcript in the
// active persona's style, or, when the user had text selected, treat the spoken words as a command
// on that text. Reads the settings only; no side effects, cannot fail.
namespace InstructionBuilder {

// Longest persona style text sent, in characters (grapheme clusters).
inline constexpr qsizetype maxPersonaInstructionLength = 5000;

// Command mode when the selection holds more than blanks (it is then sent unchanged); polish mode
// otherwise.
ASRInstructionAction makeInstructionAction(const SettingsStore &settings, std::optional<QString> selectionText);

} // namespace InstructionBuilder
