#pragma once

#include <QByteArray>
#include <QtGlobal>

// One finished recording as the capture hands it over: the whole recording as a WAV file, its raw
// PCM (16-bit signed little-endian samples), its length in seconds and its format.
struct RecordedClip
{
    QByteArray wavData;
    double duration = 0; // seconds
    QByteArray pcmData;
    qint64 sampleRate = 16000;
    qint64 channelCount = 1;
};
