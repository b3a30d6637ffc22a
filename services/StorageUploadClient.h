#pragma once

#include "services/StorageUploadCredentials.h"

#include "core/RodaLogger.h"

#include "async/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

// The JSON body of the presign call; absent optional fields are left out.
struct StoragePresignRequest
{
    QString scope;
    std::optional<QString> identifier;
    QString fileExtension; // sent as "extension"
    std::optional<QString> filePrefix;
    QString contentType;
    qint64 ttlSeconds = 0;

    QJsonObject toJson() const;
};

// The payload of the presign answer (keys after snake_case conversion).
struct StoragePresignResponse
{
    QString method;
    QUrl url;
    std::optional<QMap<QString, QString>> headers;
    QString objectPath;
    QString expireAt;

    static StoragePresignResponse fromJson(const QJsonValue &json);
};

// Uploads files to object storage through presigned URLs: presign() asks the service for the
// credentials of one object (signed in, through the request layer), upload() sends the bytes
// straight to the storage URL with only the credentials' headers: the URL's own query is its
// authorisation, so neither the bearer token nor any other common header goes to that host.
//
// Failures (logged at error level) become StorageUploadError: a business code with the server's
// message (or "Storage presign failed"), -2 "Missing response data" for a presign answer without
// data, the HTTP status with "Presign failed with status N" / "Upload failed with status N", -1
// with the description of any other network failure. Other errors pass unchanged, and so does the
// error of a call cancelled through its token (OrvNetworkError::isCancellation()), which is not
// logged. Both calls are made and awaited on the main thread and may outlive the client.
class StorageUploadClient final
{
public:
    explicit StorageUploadClient(RodaLogger logger);

    // `ttl` in seconds, rounded (halves away from zero); 900 when it is not above 0.
    QCoro::Task<StorageUploadCredentials> presign(QString scope, std::optional<QString> identifier, QString fileExtension,
                                                  std::optional<QString> filePrefix, QString contentType, double ttl,
                                                  async::CancellationToken token = {}) const;
    // Any 2xx status succeeds; the answer's body is ignored.
    QCoro::Task<void> upload(QByteArray data, StorageUploadCredentials credentials, async::CancellationToken token = {}) const;

private:
    static QCoro::Task<StorageUploadCredentials> sendPresign(RodaLogger logger, StoragePresignRequest request,
                                                             async::CancellationToken token);
    static QCoro::Task<void> sendUpload(RodaLogger logger, QByteArray data, StorageUploadCredentials credentials,
                                        async::CancellationToken token);

    RodaLogger m_logger;
};
