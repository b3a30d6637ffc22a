#pragma once

#include "platform/AudioCaptureFormat.h"

#include <optional>

// The level of one captured block: the root mean square of all its samples on every channel,
// integer samples scaled to full scale 1; 0 for a block without frames. No level for a block
// whose format is not valid.
std::optional<float> micTestLevel(const AudioCaptureBuffer &buffer);
