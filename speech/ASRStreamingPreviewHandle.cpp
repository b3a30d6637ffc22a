#include "speech/ASRStreamingPreviewHandle.h"

ASRStreamingPreviewHandle::ASRStreamingPreviewHandle(DeletedLater<ASRStreamingPreviewSession> session)
    : m_session(std::move(session))
{
}

void ASRStreamingPreviewHandle::sendChunk(const QByteArray &chunk)
{
    m_session->sendChunk(chunk);
}

void ASRStreamingPreviewHandle::updateContext(const ASRStreamingContextPayload &context)
{
    m_session->updateContext(context);
}

QCoro::Task<void> ASRStreamingPreviewHandle::finish(bool sendEnd, QString reason)
{
    m_session->finish(sendEnd, reason);
    co_return;
}

void ASRStreamingPreviewHandle::cancel(const QString &reason)
{
    m_session->cancel(reason);
}
