#pragma once

#include "orv/OrvExport.h"

#include "async/Error.h"

#include <exception>
#include <optional>

// A failure as the library's HTTP client reports it, before the manager maps it to
// OrvNetworkError. Response interceptors and retry conditions receive failures of this type.
class ORV_EXPORT OrvHTTPClientError : public async::Error
{
public:
    enum class Kind {
        // The transport failed; the cause is an OrvURLError.
        SessionTaskFailed,
        // The status code lay outside 200...299.
        UnacceptableStatusCode,
        // The response's content type matched none that the Accept header named.
        UnacceptableContentType,
        // The request was cancelled by its caller.
        ExplicitlyCancelled,
        // The body was missing where one was required, or did not decode (the cause).
        ResponseSerializationFailed,
        // A multipart form could not be assembled (the cause: an unreadable file or stream).
        MultipartEncodingFailed,
        // A downloaded file could not be moved to its destination (the cause).
        DownloadedFileMoveFailed,
        // A request interceptor failed to adapt the request (the cause: its error).
        RequestAdaptationFailed,
    };

    static OrvHTTPClientError sessionTaskFailed(std::exception_ptr cause);
    static OrvHTTPClientError unacceptableStatusCode(qint64 statusCode);
    static OrvHTTPClientError unacceptableContentType(const QString &contentType);
    static OrvHTTPClientError explicitlyCancelled();
    static OrvHTTPClientError responseSerializationFailed(std::exception_ptr cause);
    static OrvHTTPClientError multipartEncodingFailed(std::exception_ptr cause);
    static OrvHTTPClientError downloadedFileMoveFailed(std::exception_ptr cause);
    static OrvHTTPClientError requestAdaptationFailed(std::exception_ptr cause);

    Kind kind() const { return m_kind; }
    // The cause; null for the kinds that have none (and for a missing body).
    const std::exception_ptr &underlyingError() const { return m_underlyingError; }
    // The unacceptable status code.
    std::optional<qint64> responseCode() const { return m_responseCode; }

private:
    OrvHTTPClientError(Kind kind, const QString &description, std::exception_ptr cause = {},
                       std::optional<qint64> responseCode = {});

    Kind m_kind;
    std::exception_ptr m_underlyingError;
    std::optional<qint64> m_responseCode;
};
