#pragma once

#include <QtGlobal>

#include <vector>

// One buffer of audio as the capture format delivers it: 32-bit float samples, not interleaved,
// one array per channel. `channels` is empty when the buffer carries no float data.
struct AudioFloatBuffer
{
    quint32 channelCount = 0; // of the buffer's format
    quint32 frameLength = 0;
    std::vector<std::vector<float>> channels;
};
