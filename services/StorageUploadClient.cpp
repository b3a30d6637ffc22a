#include "services/StorageUploadClient.h"

#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/AppJSONDecoderStrategy.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"
#include "services/StorageUploadError.h"

#include "orv/OrvJSONCodingError.h"
#include "orv/OrvNetworkError.h"
#include "orv/OrvNetworkManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The upload itself: the bytes to the presigned URL, taken byte for byte as the whole URL (no
// domain key), with the credentials' headers only and without the common headers.
class RawUploadRequest : public OrvRequest
{
public:
    RawUploadRequest(const StorageUploadCredentials &credentials, QByteArray data)
        : m_url(credentials.url.toString(QUrl::FullyEncoded))
        , m_method(credentials.method.toUtf8())
        , m_headers(OrvHTTPHeaders::fromDictionary(credentials.headers))
        , m_data(std::move(data))
    {
    }

    OrvRequestConfig config() const override
    {
        return OrvRequestConfig(OrvDomainKey(), m_url, m_method, std::nullopt, m_headers, std::nullopt, std::nullopt, false,
                                std::nullopt, nullptr, nullptr);
    }
    std::optional<QByteArray> rawBody() const override { return m_data; }

private:
    QString m_url;
    OrvHTTPMethod m_method;
    OrvHTTPHeaders m_headers;
    QByteArray m_data;
};

qint64 ttlSeconds(double ttl)
{
    if (!(ttl > 0))
        return 900;
    return std::llround(std::min(ttl, double(std::numeric_limits<qint32>::max())));
}

// The ttl as the log shows it: cut to a whole number, not rounded.
QString wholeSeconds(double ttl)
{
    return std::isfinite(ttl) ? QString::number(qint64(std::trunc(std::clamp(ttl, -9e18, 9e18)))) : QString::number(ttl);
}

QString requiredText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        throw OrvJSONCodingError::keyNotFound(key);
    if (!value.isString())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not a string").arg(key));
    return value.toString();
}

std::optional<QMap<QString, QString>> optionalHeaders(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"headers\" is not an object"));
    QMap<QString, QString> headers;
    const QJsonObject object = value.toObject();
    for (auto header = object.begin(); header != object.end(); ++header) {
        if (!header->isString())
            throw OrvJSONCodingError::typeMismatch(QStringLiteral("the header \"%1\" is not a string").arg(header.key()));
        headers.insert(header.key(), header->toString());
    }
    return headers;
}

// An internet date-time, else a number of seconds since 1970, else `ttlSeconds` from now.
QDateTime expiryDate(const QString &text, qint64 ttlSeconds)
{
    if (const std::optional<QDateTime> moment = parseInternetDateTime(text, false))
        return *moment;
    bool isNumber = false;
    const double seconds = text.toDouble(&isNumber);
    // Beyond about thirty million years the milliseconds would not fit.
    if (isNumber && std::isfinite(seconds) && std::abs(seconds) < 1e15)
        return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
    return QDateTime::currentDateTimeUtc().addSecs(ttlSeconds);
}

[[noreturn]] void throwPresignFailure(const RodaLogger &logger, const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppHttpServiceError &error) {
        if (error.kind() == AppHttpServiceError::Kind::ServiceError) {
            logger.error(QStringLiteral("Storage presign failed code=") + QString::number(error.serviceCode())
                         + QStringLiteral(" msg=") + error.message().value_or(QStringLiteral("-")));
            throw StorageUploadError(error.serviceCode(), error.message().value_or(QStringLiteral("Storage presign failed")));
        }
        if (error.kind() == AppHttpServiceError::Kind::InvalidResponse) {
            logger.error(QStringLiteral("Storage presign missing data payload"));
            throw StorageUploadError(-2, QStringLiteral("Missing response data"));
        }
        throw;
    } catch (const OrvNetworkError &error) {
        if (error.isCancellation())
            throw;
        if (error.kind() == OrvNetworkError::Kind::StatusCode) {
            const QString status = QString::number(error.httpStatusCode());
            logger.error(QStringLiteral("Storage presign failed status=") + status);
            throw StorageUploadError(error.httpStatusCode(), QStringLiteral("Presign failed with status ") + status);
        }
        logger.error(QStringLiteral("Storage presign failed: ") + error.localizedDescription());
        throw StorageUploadError(-1, error.localizedDescription());
    }
}

[[noreturn]] void throwUploadFailure(const RodaLogger &logger, const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const OrvNetworkError &error) {
        if (error.isCancellation())
            throw;
        if (error.kind() == OrvNetworkError::Kind::StatusCode) {
            const QString status = QString::number(error.httpStatusCode());
            logger.error(QStringLiteral("Storage upload failed status=") + status);
            throw StorageUploadError(error.httpStatusCode(), QStringLiteral("Upload failed with status ") + status);
        }
        logger.error(QStringLiteral("Storage upload failed: ") + error.localizedDescription());
        throw StorageUploadError(-1, error.localizedDescription());
    }
}

} // namespace

QJsonObject StoragePresignRequest::toJson() const
{
    QJsonObject json{
        {QStringLiteral("scope"), scope},
        {QStringLiteral("extension"), fileExtension},
        {QStringLiteral("contentType"), contentType},
        {QStringLiteral("ttlSeconds"), ttlSeconds},
    };
    if (identifier)
        json.insert(QStringLiteral("identifier"), *identifier);
    if (filePrefix)
        json.insert(QStringLiteral("filePrefix"), *filePrefix);
    return json;
}

StoragePresignResponse StoragePresignResponse::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("The presign data is not an object"));
    const QJsonObject object = json.toObject();
    StoragePresignResponse response;
    response.method = requiredText(object, QStringLiteral("method"));
    response.url = QUrl(requiredText(object, QStringLiteral("url")), QUrl::StrictMode);
    if (!response.url.isValid())
        throw OrvJSONCodingError::dataCorrupted(QStringLiteral("\"url\" is not a URL"));
    response.headers = optionalHeaders(object.value(QStringLiteral("headers")));
    response.objectPath = requiredText(object, QStringLiteral("objectPath"));
    response.expireAt = requiredText(object, QStringLiteral("expireAt"));
    return response;
}

StorageUploadClient::StorageUploadClient(RodaLogger logger)
    : m_logger(std::move(logger))
{
}

QCoro::Task<StorageUploadCredentials> StorageUploadClient::presign(QString scope, std::optional<QString> identifier,
                                                                   QString fileExtension, std::optional<QString> filePrefix,
                                                                   QString contentType, double ttl,
                                                                   async::CancellationToken token) const
{
    m_logger.debug(QStringLiteral("Storage presign request scope=") + scope + QStringLiteral(" identifier=")
                   + identifier.value_or(QStringLiteral("-")) + QStringLiteral(" ttl=") + wholeSeconds(ttl));
    return sendPresign(m_logger,
                       {std::move(scope), std::move(identifier), std::move(fileExtension), std::move(filePrefix),
                        std::move(contentType), ttlSeconds(ttl)},
                       std::move(token));
}

QCoro::Task<void> StorageUploadClient::upload(QByteArray data, StorageUploadCredentials credentials,
                                              async::CancellationToken token) const
{
    m_logger.debug(QStringLiteral("Storage upload begin path=") + credentials.objectPath + QStringLiteral(" size=")
                   + QString::number(data.size()));
    return sendUpload(m_logger, std::move(data), std::move(credentials), std::move(token));
}

QCoro::Task<StorageUploadCredentials> StorageUploadClient::sendPresign(RodaLogger logger, StoragePresignRequest request,
                                                                       async::CancellationToken token)
{
    const qint64 ttl = request.ttlSeconds;
    HTTPAPIRequest call(AppDomainKey::asrApiKey, QStringLiteral("/agent-asr/storage/presign"), OrvHTTPMethod::post(),
                        request.toJson(), AppJSONDecoderStrategy::snakeCase);
    std::exception_ptr failure;
    try {
        const StoragePresignResponse response = co_await AppNetworkService::sendRequest<StoragePresignResponse>(std::move(call),
                                                                                                                std::move(token));
        co_return StorageUploadCredentials{response.method, response.url, response.headers.value_or(QMap<QString, QString>()),
                                           response.objectPath, expiryDate(response.expireAt, ttl)};
    } catch (...) {
        failure = std::current_exception();
    }
    throwPresignFailure(logger, failure);
}

QCoro::Task<void> StorageUploadClient::sendUpload(RodaLogger logger, QByteArray data, StorageUploadCredentials credentials,
                                                  async::CancellationToken token)
{
    AppNetworkService::throwIfQuitting();
    std::exception_ptr failure;
    try {
        const OrvRawResponse response = co_await OrvNetworkManager::shared().requestRaw(
            RawUploadRequest(credentials, std::move(data)), std::move(token));
        logger.debug(QStringLiteral("Uploaded object to ") + credentials.objectPath + QStringLiteral(" with status ")
                     + QString::number(response.statusCode));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    throwUploadFailure(logger, failure);
}
