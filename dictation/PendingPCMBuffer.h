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

    void bufferPendingPCMChunk(const QByteArray &chunk);
    void flushPendingPCMChunks(const std::shared_ptr<ASRStreamingPreviewHandle> &handle);

private:
    RodaCoordinator &m_coordinator;
};
