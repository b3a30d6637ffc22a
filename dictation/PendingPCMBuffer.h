#pragma once

#include <QByteArray>
#include <QList>

class ASRStreamingPreviewHandle;

// The audio a streaming session captured while its socket connects, held (up to a limit) and then
// sent first. Beyond the limit the oldest chunks go whole, and the buffer remembers that it lost
// audio: a stream that started without it must not give the dictation its text.
class PendingPCMBuffer
{
public:
    // 8 s of 16 kHz mono 16-bit audio.
    static constexpr int pendingPCMByteLimit = 256000;

    // Appends the chunk; beyond the byte limit the oldest chunks go whole, the new one stays.
    void bufferPendingPCMChunk(const QByteArray &chunk);
    // Hands every held chunk, oldest first, to the handle and empties the buffer; returns how many.
    qsizetype flushPendingPCMChunks(ASRStreamingPreviewHandle &handle);
    // Drops the held audio without sending it.
    void clear();

    const QList<QByteArray> &chunks() const { return m_chunks; }
    int bytes() const { return m_bytes; }
    // Whether audio was ever dropped for the limit.
    bool outgrewLimit() const { return m_outgrewLimit; }

private:
    QList<QByteArray> m_chunks;
    int m_bytes = 0;
    bool m_outgrewLimit = false;
};
