#pragma once

#include <QByteArray>
#include <memory>

class ASRStreamingPreviewHandle;
class RodaCoordinator;

// Audio captured while the streaming socket connects, held (up to a limit) and then sent first.
class PendingPCMBuffer
{
public:
    explicit PendingPCMBuffer(RodaCoordinator &coordinator);

    // Appends the chunk; beyond the byte limit the oldest chunks go whole, the new one stays.
    void bufferPendingPCMChunk(const QByteArray &chunk);
    // Hands every held chunk, oldest first, to the handle and empties the buffer.
    void flushPendingPCMChunks(const std::shared_ptr<ASRStreamingPreviewHandle> &handle);
    // Drops the held audio without sending it.
    void clear();

private:
    RodaCoordinator &m_coordinator;
};
