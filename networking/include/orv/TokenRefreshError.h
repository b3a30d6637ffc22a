#pragma once

#include "orv/OrvExport.h"

#include "async/Error.h"

#include <exception>

// The errors of the token refresh manager (and of refresh handlers that choose NetworkError).
class ORV_EXPORT TokenRefreshError : public async::Error
{
public:
    enum class Kind {
        NetworkError,
        NoRefreshHandlerSet,
        MaxRetryExceeded,
        RefreshCancelled,
    };

    static TokenRefreshError networkError(std::exception_ptr error);
    static TokenRefreshError noRefreshHandlerSet();
    static TokenRefreshError maxRetryExceeded();
    static TokenRefreshError refreshCancelled();

    Kind kind() const { return m_kind; }
    QString errorDescription() const { return localizedDescription(); }
    const std::exception_ptr &underlyingError() const { return m_underlyingError; }

private:
    TokenRefreshError(Kind kind, const QString &message, std::exception_ptr error = {});

    Kind m_kind;
    std::exception_ptr m_underlyingError;
};
