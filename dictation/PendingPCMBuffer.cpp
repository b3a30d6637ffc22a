#include "dictation/PendingPCMBuffer.h"

#include "dictation/RodaCoordinator.h"
#include "speech/ASRStreamingPreviewHandle.h"

PendingPCMBuffer::PendingPCMBuffer(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void PendingPCMBuffer::bufferPendingPCMChunk(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    CoordinatorState &state = m_coordinator.state();
    // Old audio goes whole chunk by whole chunk, oldest first; the newest chunk always stays.
    qsizetype excess = state.pendingPCMBytes + chunk.size() - CoordinatorState::pendingPCMByteLimit;
    while (excess > 0 && !state.pendingPCMChunks.isEmpty()) {
        const qsizetype dropped = state.pendingPCMChunks.takeFirst().size();
        state.pendingPCMBytes -= int(dropped);
        excess -= dropped;
    }
    state.pendingPCMChunks.append(chunk);
    state.pendingPCMBytes += int(chunk.size());
}

void PendingPCMBuffer::flushPendingPCMChunks(const std::shared_ptr<ASRStreamingPreviewHandle> &handle)
{
    CoordinatorState &state = m_coordinator.state();
    if (state.pendingPCMChunks.isEmpty())
        return;
    const QList<QByteArray> chunks = std::exchange(state.pendingPCMChunks, {});
    state.pendingPCMBytes = 0;
    // The handle writes each chunk to the socket at once and in call order, so the buffered
    // audio leaves oldest first and ahead of every chunk captured after this flush.
    for (const QByteArray &chunk : chunks)
        handle->sendChunk(chunk);
    m_coordinator.environment().logger.debug(
        QStringLiteral("Flushed %1 buffered PCM chunks to streaming preview").arg(chunks.size()));
}

void PendingPCMBuffer::clear()
{
    m_coordinator.state().pendingPCMChunks.clear();
    m_coordinator.state().pendingPCMBytes = 0;
}
