#pragma once

#include "services/DeleteLater.h"
#include "speech/ASRStreamingContextPayload.h"
#include "speech/ASRStreamingPreviewSession.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

// The caller's hold on one started streaming recognition. Owns the session: releasing the last
// handle closes the socket and releases the session. Used on the main thread; each call reaches
// the session at once, so chunks and context reach the socket in the order they were handed over.
class ASRStreamingPreviewHandle
{
public:
    explicit ASRStreamingPreviewHandle(DeletedLater<ASRStreamingPreviewSession> session);

    // One chunk of 16 kHz mono 16-bit PCM; dropped once the session has ended.
    void sendChunk(const QByteArray &chunk);
    // Context pieces known so far; only fields the server has not received are sent.
    void updateContext(const ASRStreamingContextPayload &context);
    // With `sendEnd` on an active session, returns once "end" is sent (the result comes through the
    // callbacks); otherwise cancels the session. Never throws.
    QCoro::Task<void> finish(bool sendEnd, QString reason);
    // Closes the socket and stops the session. Safe to repeat.
    void cancel(const QString &reason);

    const ASRStreamingPreviewSession &session() const { return *m_session; }

private:
    DeletedLater<ASRStreamingPreviewSession> m_session;
};
