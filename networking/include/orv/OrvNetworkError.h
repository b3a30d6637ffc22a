#pragma once

#include "orv/OrvExport.h"

#include "async/Error.h"

#include <exception>

// The error of every call of the library. Its localizedDescription (also errorDescription()) is
// the fixed message of its kind; the payload of RequestFailed, EncodingFailed and DecodingFailed
// is the causing error, whose own description follows the message's prefix.
class ORV_EXPORT OrvNetworkError : public async::Error
{
public:
    enum class Kind {
        RequestFailed,
        InvalidResponse,
        StatusCode,
        EncodingFailed,
        DecodingFailed,
        InvalidURL,
        TokenExpired,
        MockDataNotFound,
        Timeout,
    };

    static OrvNetworkError requestFailed(std::exception_ptr error);
    static OrvNetworkError invalidResponse(const QString &detail);
    static OrvNetworkError statusCode(qint64 statusCode);
    static OrvNetworkError encodingFailed(std::exception_ptr error);
    static OrvNetworkError decodingFailed(std::exception_ptr error);
    static OrvNetworkError invalidURL();
    static OrvNetworkError tokenExpired();
    static OrvNetworkError mockDataNotFound();
    static OrvNetworkError timeout();

    // Maps a failure of the HTTP client: a transport time-out gives Timeout; a failure with a
    // cause gives RequestFailed with the cause; an unacceptable status gives StatusCode; a
    // cancellation gives RequestFailed with an error of domain "Cancelled" and code -999;
    // anything else gives RequestFailed with the failure itself.
    static OrvNetworkError from(std::exception_ptr failure);

    Kind kind() const { return m_kind; }
    // True for the error a cancelled call ends with (RequestFailed carrying the "Cancelled",
    // -999 error of from()). Such a call was given up by its owner: a handler that catches
    // OrvNetworkError lets it pass unchanged instead of reporting, retrying or converting it.
    bool isCancellation() const;
    QString errorDescription() const { return localizedDescription(); }
    // The causing error of RequestFailed, EncodingFailed and DecodingFailed; null otherwise.
    const std::exception_ptr &underlyingError() const { return m_underlyingError; }
    // The payload of InvalidResponse.
    const QString &detail() const { return m_detail; }
    // The payload of StatusCode.
    qint64 httpStatusCode() const { return m_statusCode; }

    // The description of any error: localizedDescription() of the project's errors, what() of
    // other exceptions.
    static QString describe(const std::exception_ptr &error);

private:
    OrvNetworkError(Kind kind, const QString &message);

    Kind m_kind;
    std::exception_ptr m_underlyingError;
    QString m_detail;
    qint64 m_statusCode = 0;
};
