#pragma once

#include <QByteArray>

// A finished (or snapshotted) recording.
struct RecordedClip
{
    QByteArray wavData;  // the whole recording as a WAV file
    double duration = 0; // seconds
    QByteArray pcmData;  // 16-bit signed little-endian samples
    int sampleRate = 0;  // Hz
    int channelCount = 0;
    // Seconds at the start heard while the dictation key's hold was pending, before the recording
    // itself started; the rules that count from that start leave them out.
    double leadIn = 0;
};
