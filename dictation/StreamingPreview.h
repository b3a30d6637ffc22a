#pragma once

#include <QByteArray>
#include <QString>

class RodaCoordinator;

// The streaming recognition session of a dictation: opened at the key-down, fed every captured
// chunk in order, asked for its final at release.
class StreamingPreview
{
public:
    explicit StreamingPreview(RodaCoordinator &coordinator);

    void startStreamingPreview(const QString &sessionID, const QString &requestID);
    void stopStreamingPreview(bool sendEnd, const QString &reason);
    void abortStreamingPreview(const QString &reason);
    // Sends a captured chunk to the open session, holds it while connecting, drops it otherwise.
    void forwardPCMChunk(const QByteArray &chunk);

private:
    RodaCoordinator &m_coordinator;
};
