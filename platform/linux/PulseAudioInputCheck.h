#pragma once

#include "platform/PermissionProbe.h"

#include <chrono>

// Whether the sound server's default input exists and a record stream on it opens, asked of the
// server directly through libpulse: no device enumeration, no audio taken (the stream is opened
// paused and closed at once). Blocks the calling thread for the round trips, a few milliseconds,
// at most `limit`; a server that cannot be reached (none running, none started for it) means no
// input to try.
PermissionProbe::MicrophoneAuthorization checkPulseAudioInput(std::chrono::milliseconds limit);
