#include "orv/OrvHTTPClientError.h"

#include "orv/OrvNetworkError.h"

namespace {

QString withCause(const QString &text, const std::exception_ptr &cause)
{
    return cause ? text + QStringLiteral(": ") + OrvNetworkError::describe(cause) : text;
}

} // namespace

OrvHTTPClientError::OrvHTTPClientError(Kind kind, const QString &description, std::exception_ptr cause,
                                       std::optional<qint64> responseCode)
    : async::Error(QStringLiteral("OrvHTTPClient"), int(kind), description)
    , m_kind(kind)
    , m_underlyingError(std::move(cause))
    , m_responseCode(responseCode)
{
}

OrvHTTPClientError OrvHTTPClientError::sessionTaskFailed(std::exception_ptr cause)
{
    return {Kind::SessionTaskFailed, withCause(QStringLiteral("The request failed"), cause), cause};
}

OrvHTTPClientError OrvHTTPClientError::unacceptableStatusCode(qint64 statusCode)
{
    return {Kind::UnacceptableStatusCode, QStringLiteral("The response status code %1 is not acceptable").arg(statusCode),
            nullptr, statusCode};
}

OrvHTTPClientError OrvHTTPClientError::unacceptableContentType(const QString &contentType)
{
    return {Kind::UnacceptableContentType,
            QStringLiteral("The response content type \"%1\" is not one that the request accepts").arg(contentType)};
}

OrvHTTPClientError OrvHTTPClientError::explicitlyCancelled()
{
    return {Kind::ExplicitlyCancelled, QStringLiteral("The request was cancelled")};
}

OrvHTTPClientError OrvHTTPClientError::responseSerializationFailed(std::exception_ptr cause)
{
    return {Kind::ResponseSerializationFailed,
            cause ? withCause(QStringLiteral("The response body could not be decoded"), cause)
                  : QStringLiteral("The response body is empty"),
            cause};
}

OrvHTTPClientError OrvHTTPClientError::multipartEncodingFailed(std::exception_ptr cause)
{
    return {Kind::MultipartEncodingFailed, withCause(QStringLiteral("The multipart form could not be assembled"), cause), cause};
}

OrvHTTPClientError OrvHTTPClientError::downloadedFileMoveFailed(std::exception_ptr cause)
{
    return {Kind::DownloadedFileMoveFailed, withCause(QStringLiteral("The downloaded file could not be moved"), cause), cause};
}

OrvHTTPClientError OrvHTTPClientError::requestAdaptationFailed(std::exception_ptr cause)
{
    return {Kind::RequestAdaptationFailed, withCause(QStringLiteral("The request could not be adapted"), cause), cause};
}
