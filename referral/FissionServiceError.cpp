#include "referral/FissionServiceError.h"

#include "core/Localization.h"

FissionServiceError::FissionServiceError(Kind kind, const QString &description)
    : async::Error(QStringLiteral("FissionServiceError"), int(kind), description)
    , m_kind(kind)
{
}

FissionServiceError::~FissionServiceError() = default;

FissionServiceError FissionServiceError::requestFailed(const QString &message)
{
    return FissionServiceError(Kind::RequestFailed, message);
}

FissionServiceError FissionServiceError::invalidResponse()
{
    return FissionServiceError(Kind::InvalidResponse, localizedString(QStringLiteral("fission_invalid_response_data")));
}

FissionServiceError FissionServiceError::unauthorized()
{
    return FissionServiceError(Kind::Unauthorized, localizedString(QStringLiteral("fission_session_expired_sign_in_again")));
}
