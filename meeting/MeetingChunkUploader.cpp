#include "meeting/MeetingChunkUploader.h"

MeetingChunkUploader::MeetingChunkUploader(StorageUploadClient &storage, QString scope, QString filePrefix, QString fileExtension,
                                           QString contentType, int /*sampleRate*/, std::optional<QString> /*accessToken*/,
                                           int startingSequence)
    : m_storage(storage)
    , m_target{std::move(scope), std::move(filePrefix), std::move(fileExtension), std::move(contentType)}
    , m_sequence(startingSequence)
{
}

QCoro::Task<MeetingChunkUploader::Uploaded> MeetingChunkUploader::upload(QByteArray chunk, int ttlSeconds)
{
    ++m_sequence;
    return uploadChunk(m_storage, m_target, m_sequence, std::move(chunk), ttlSeconds);
}

QCoro::Task<MeetingChunkUploader::Uploaded> MeetingChunkUploader::uploadChunk(StorageUploadClient storage, Target target,
                                                                              int sequence, QByteArray chunk, int ttlSeconds)
{
    const qsizetype byteCount = chunk.size();
    const std::optional<QString> identifier = QString::asprintf("%05d", sequence);
    const std::optional<QString> filePrefix = target.filePrefix;
    const StorageUploadCredentials credentials = co_await storage.presign(target.scope, identifier, target.fileExtension,
                                                                          filePrefix, target.contentType, double(ttlSeconds));
    co_await storage.upload(std::move(chunk), credentials);
    co_return Uploaded{credentials.objectPath, sequence, double(byteCount) / bytesPerSecond};
}
