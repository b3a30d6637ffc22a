#include "input/output/PolisherError.h"

#include "core/Localization.h"

namespace {

QString describe(PolisherError::Kind kind)
{
    switch (kind) {
    case PolisherError::Kind::NotAuthenticated:
        return localizedString(QStringLiteral("app_sign_in_first_and_retry"));
    case PolisherError::Kind::PrivacyModeEnabled:
        return localizedString(QStringLiteral("polisher_privacy_mode_enabled"));
    case PolisherError::Kind::InvalidResponse:
        return localizedString(QStringLiteral("polisher_invalid_response"));
    case PolisherError::Kind::Disabled:
        return localizedString(QStringLiteral("polisher_disabled"));
    case PolisherError::Kind::Unauthorized:
        return localizedString(QStringLiteral("app_credentials_refreshed_retry"));
    case PolisherError::Kind::PermissionDenied:
        return localizedString(QStringLiteral("polisher_permission_denied"));
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace

PolisherError::PolisherError(Kind kind)
    : async::Error(QStringLiteral("PolisherError"), int(kind), describe(kind))
    , m_kind(kind)
{
}

PolisherError::~PolisherError() = default;
