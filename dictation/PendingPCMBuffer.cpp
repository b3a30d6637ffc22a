#include "dictation/PendingPCMBuffer.h"

#include "speech/ASRStreamingPreviewHandle.h"

void PendingPCMBuffer::bufferPendingPCMChunk(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    // Old audio goes whole chunk by whole chunk, oldest first; the newest chunk always stays.
    qsizetype excess = m_bytes + chunk.size() - pendingPCMByteLimit;
    while (excess > 0 && !m_chunks.isEmpty()) {
        const qsizetype dropped = m_chunks.takeFirst().size();
        m_bytes -= int(dropped);
        excess -= dropped;
        m_outgrewLimit = true;
    }
    m_chunks.append(chunk);
    m_bytes += int(chunk.size());
}

qsizetype PendingPCMBuffer::flushPendingPCMChunks(ASRStreamingPreviewHandle &handle)
{
    const QList<QByteArray> chunks = std::exchange(m_chunks, {});
    m_bytes = 0;
    // The handle writes each chunk to the socket at once and in call order, so the held audio
    // leaves oldest first and ahead of every chunk captured after this flush.
    for (const QByteArray &chunk : chunks)
        handle.sendChunk(chunk);
    return chunks.size();
}

void PendingPCMBuffer::clear()
{
    m_chunks.clear();
    m_bytes = 0;
}
