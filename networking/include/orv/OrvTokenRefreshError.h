#pragma once

#include "orv/OrvExport.h"

#include "async/Error.h"

#include <exception>

// The errors of the token refresh manager (and of refresh handlers that choose NetworkError).
class ORV_EXPORT OrvTokenRefreshError : public async::Error
{
public:
    enum class Kind {
        NetworkError,
        NoRefreshHandlerSet,
        MaxRetryExceeded,
        RefreshCancelled,
    };

    static OrvTokenRefreshError networkError(std::exception_ptr error);
    static OrvTokenRefreshError noRefreshHandlerSet();
    static OrvTokenRefreshError maxRetryExceeded();
    static OrvTokenRefreshError refreshCancelled();

    Kind kind() const { return m_kind; }
    QString errorDescription() const { return localizedDescription(); }
    const std::exception_ptr &underlyingError() const { return m_underlyingError; }

private:
    OrvTokenRefreshError(Kind kind, const QString &message, std::exception_ptr error = {});

    Kind m_kind;
    std::exception_ptr m_underlyingError;
};
