#include "dictation/PendingPCMBuffer.h"

#include "dictation/RodaCoordinator.h"

PendingPCMBuffer::PendingPCMBuffer(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void PendingPCMBuffer::bufferPendingPCMChunk(const QByteArray & /*chunk*/) {}

void PendingPCMBuffer::flushPendingPCMChunks(const std::shared_ptr<ASRStreamingPreviewHandle> & /*handle*/) {}
