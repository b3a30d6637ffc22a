#include "orv/OrvTokenRefreshError.h"

#include "orv/OrvNetworkError.h"

OrvTokenRefreshError::OrvTokenRefreshError(Kind kind, const QString &message, std::exception_ptr error)
    : async::Error(QStringLiteral("OrvNetwork.OrvTokenRefreshError"), int(kind), message)
    , m_kind(kind)
    , m_underlyingError(std::move(error))
{
}

OrvTokenRefreshError OrvTokenRefreshError::networkError(std::exception_ptr error)
{
    const QString message = QStringLiteral("网络错误: ") + OrvNetworkError::describe(error);
    return {Kind::NetworkError, message, std::move(error)};
}

OrvTokenRefreshError OrvTokenRefreshError::noRefreshHandlerSet()
{
    return {Kind::NoRefreshHandlerSet, QStringLiteral("未设置 Token 刷新处理器")};
}

OrvTokenRefreshError OrvTokenRefreshError::maxRetryExceeded()
{
    return {Kind::MaxRetryExceeded, QStringLiteral("Token 刷新失败次数过多，请重新登录")};
}

OrvTokenRefreshError OrvTokenRefreshError::refreshCancelled()
{
    return {Kind::RefreshCancelled, QStringLiteral("Token 刷新已取消")};
}
