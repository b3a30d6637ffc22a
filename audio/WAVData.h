#pragma once

#include <QByteArray>

// A canonical 44-byte WAV header (integer PCM, 16 bits per sample, one "fmt " and one "data"
// chunk) followed by `pcm` unchanged. `pcm` is 16-bit signed little-endian samples. Values beyond
// their header field (a negative rate, more than 65535 channels, sizes beyond 32 bits) are
// clamped to the field's range. Pure; use from any thread.
QByteArray makeWAVData(const QByteArray &pcm, qint64 sampleRate, qint64 channels);
