#include "dictation/StreamingSession.h"

#include "input/hotkeys/HotkeyScheduler.h"
#include "speech/ASRStreamingPreviewHandle.h"

StreamingSession::StreamingSession(QString sessionID, QString requestID)
    : m_sessionID(std::move(sessionID))
    , m_requestID(std::move(requestID))
{
}

// A session nobody holds any more leaves no socket open.
StreamingSession::~StreamingSession()
{
    if (m_handle)
        m_handle->cancel(QStringLiteral("streaming_session_released"));
}

qsizetype StreamingSession::adopt(std::shared_ptr<ASRStreamingPreviewHandle> handle)
{
    m_handle = std::move(handle);
    m_connecting = false;
    const qsizetype flushed = m_heldAudio.flushPendingPCMChunks(*m_handle);
    if (m_finish)
        finish(m_finish->sendEnd, m_finish->reason);
    return flushed;
}

void StreamingSession::send(const QByteArray &chunk)
{
    if (m_handle) {
        // Audio after "end" would reach a session that no longer listens.
        if (!m_finish)
            m_handle->sendChunk(chunk);
        return;
    }
    if (m_connecting)
        m_heldAudio.bufferPendingPCMChunk(chunk);
}

void StreamingSession::finish(bool sendEnd, const QString &reason)
{
    m_finish = Finish{sendEnd, reason};
    if (!m_handle)
        return; // still connecting: the opening finishes the session after the held audio
    const std::shared_ptr<ASRStreamingPreviewHandle> handle = m_handle;
    finishTask = async::TaskHandle<>(
        [handle, sendEnd, reason](async::CancellationToken) { return handle->finish(sendEnd, reason); });
    if (!sendEnd)
        m_handle.reset();
}

void StreamingSession::releaseHandle(const std::optional<QString> &cancelReason)
{
    const std::shared_ptr<ASRStreamingPreviewHandle> handle = std::exchange(m_handle, nullptr);
    m_connecting = false;
    if (handle && cancelReason)
        handle->cancel(*cancelReason);
}

void StreamingSession::close(const QString &reason)
{
    m_closed = true;
    m_connecting = false;
    m_heldAudio.clear();
    openTask = {};
    finishTask = {};
    expiry.reset();
    heartbeatAt.reset();
    releaseHandle(reason);
}
