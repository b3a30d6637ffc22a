#include "update/AppVersionServiceError.h"

#include "core/Localization.h"

AppVersionServiceError::AppVersionServiceError(Kind kind, const QString &message)
    : async::Error(QStringLiteral("AppVersionServiceError"), int(kind), message)
    , m_kind(kind)
{
}

AppVersionServiceError::~AppVersionServiceError() = default;

AppVersionServiceError AppVersionServiceError::requestFailed(const QString &message)
{
    return {Kind::RequestFailed, message};
}

AppVersionServiceError AppVersionServiceError::invalidPayload(const QString &message)
{
    return {Kind::InvalidPayload, message};
}

AppVersionServiceError AppVersionServiceError::invalidURL()
{
    return {Kind::InvalidURL, localizedString(QStringLiteral("networking_version_check_request_build_failed"))};
}
