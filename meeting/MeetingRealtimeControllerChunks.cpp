#include "meeting/MeetingRealtimeController.h"

#include <algorithm>

void MeetingRealtimeController::submitChunk(QByteArray chunk)
{
    if (chunk.isEmpty())
        return;
    m_logger.debug(QStringLiteral("Meeting realtime chunk captured bytes=") + QString::number(chunk.size()));
    QPointer<MeetingRealtimeController> self(this);
    m_chunkUploadTasks.emplace_back([self, chunk](async::CancellationToken token) { return deliverChunk(self, chunk, token); });
}

// By upload while the session allows it; inline over the socket otherwise, and for good after the
// first failed upload (this chunk included).
QCoro::Task<void> MeetingRealtimeController::deliverChunk(QPointer<MeetingRealtimeController> self, QByteArray chunk,
                                                          async::CancellationToken token)
{
    if (!self)
        co_return;
    if (self->m_serverChunkUploadEnabled && self->m_chunkUploader) {
        // Held for the upload's length: a failure of another chunk may drop the session's uploader.
        const std::shared_ptr<MeetingChunkUploader> uploader = self->m_chunkUploader;
        std::optional<MeetingChunkUploader::Uploaded> uploaded;
        QString failure;
        try {
            uploaded = co_await uploader->upload(chunk, chunkUploadTTL);
        } catch (const std::exception &error) {
            failure = describe(error);
        }
        if (!self || token.isCancelled())
            co_return;
        if (uploaded) {
            self->m_logger.debug(QStringLiteral("Meeting realtime chunk uploaded sequence=") + QString::number(uploaded->sequence)
                                 + QStringLiteral(" path=") + uploaded->objectPath);
            co_await self->m_webSocketClient->sendChunkUploaded(uploaded->objectPath, uploaded->sequence, uploaded->duration);
            co_return;
        }
        self->m_logger.error(QStringLiteral("分段上传失败，回退至内联模式：") + failure);
        self->m_chunkUploader.reset();
        self->m_serverChunkUploadEnabled = false;
    }
    self->m_logger.debug(QStringLiteral("Meeting realtime chunk fallback inline bytes=") + QString::number(chunk.size()));
    co_await self->m_webSocketClient->sendAudioFrame(chunk);
}

// Deliveries queued while this waits are waited for too, so that "end" never goes out before
// the last chunk.
QCoro::Task<void> MeetingRealtimeController::awaitChunkUploads()
{
    QPointer<MeetingRealtimeController> self(this);
    while (self) {
        std::erase_if(self->m_chunkUploadTasks, [](const async::TaskHandle<> &task) { return !task.isActive(); });
        if (self->m_chunkUploadTasks.empty())
            co_return;
        QCoro::Task<void> delivered = self->m_chunkUploadTasks.front().result();
        try {
            co_await std::move(delivered);
        } catch (const std::exception &) {
            // A cancelled delivery has ended all the same.
        }
    }
}

void MeetingRealtimeController::cancelChunkUploads()
{
    // Dropping a handle cancels its delivery.
    m_chunkUploadTasks.clear();
}
