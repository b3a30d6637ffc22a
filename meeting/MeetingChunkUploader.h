#pragma once

#include "services/StorageUploadClient.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

// Puts a meeting's audio chunks into object storage, one object per chunk: each upload takes the
// next sequence number (the first is startingSequence + 1), presigns an object named by it ("%05d",
// so 1 is "00001") with the uploader's scope, prefix, extension and content type, and sends the
// bytes to the presigned URL. Sequence numbers are taken when upload() is called, so they are
// unique and follow the order of the calls even when uploads overlap; a failed upload keeps its
// number.
//
// The presign call goes through the request layer, which signs it with the signed-in session;
// `accessToken` and `sampleRate` are accepted for the session's start-up and not used: durations
// are counted at 16 kHz mono 16-bit. Used on the main thread; an upload does not need the
// uploader to outlive it.
class MeetingChunkUploader
{
public:
    struct Uploaded
    {
        QString objectPath;
        int sequence = 0;
        double duration = 0; // seconds
    };

    static constexpr double bytesPerSecond = 32000.0;

    MeetingChunkUploader(StorageUploadClient &storage, QString scope, QString filePrefix, QString fileExtension,
                         QString contentType, int sampleRate, std::optional<QString> accessToken, int startingSequence = 0);

    // Throws the presign's or the upload's error unchanged.
    QCoro::Task<Uploaded> upload(QByteArray chunk, int ttlSeconds);
    // The number of the last chunk handed to an upload.
    int sequence() const { return m_sequence; }

private:
    struct Target
    {
        QString scope;
        QString filePrefix;
        QString fileExtension;
        QString contentType;
    };

    static QCoro::Task<Uploaded> uploadChunk(StorageUploadClient storage, Target target, int sequence, QByteArray chunk,
                                             int ttlSeconds);

    StorageUploadClient &m_storage;
    Target m_target;
    int m_sequence;
};
