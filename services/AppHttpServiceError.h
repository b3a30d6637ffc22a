#pragma once

#include "async/Error.h"

#include <QString>

#include <optional>

// The failures of the request layer and the REST clients that are not the networking library's
// own: input a client refuses before sending, a non-zero business code in the service's
// envelope, and an envelope that reports success without a payload. Its description is what the
// user sees, in the application language at the time the error was made.
class AppHttpServiceError : public async::Error
{
public:
    enum class Kind {
        RequestFailed,
        ServiceError,
        InvalidResponse,
    };

    static AppHttpServiceError requestFailed(const QString &message);
    // `message`: the server's text, absent when it sent none.
    static AppHttpServiceError serviceError(qint64 code, const std::optional<QString> &message);
    static AppHttpServiceError invalidResponse();

    Kind kind() const { return m_kind; }
    // The business code of ServiceError.
    qint64 serviceCode() const { return m_serviceCode; }
    // The message of RequestFailed, or the server's of ServiceError.
    const std::optional<QString> &message() const { return m_message; }
    QString errorDescription() const { return localizedDescription(); }

private:
    AppHttpServiceError(Kind kind, qint64 serviceCode, std::optional<QString> message, const QString &description);

    Kind m_kind;
    qint64 m_serviceCode = 0;
    std::optional<QString> m_message;
};
