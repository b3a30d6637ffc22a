#include "personas/PersonaDomainError.h"

#include "core/Localization.h"

namespace {

const QString errorDomain = QStringLiteral("PersonaDomainError");

} // namespace

PersonaDomainError::PersonaDomainError(Kind kind, const QString &description)
    : async::Error(errorDomain, int(kind), description)
    , m_kind(kind)
{
}

PersonaDomainError PersonaDomainError::validationFailed(const QString &message)
{
    return {Kind::ValidationFailed, message};
}

PersonaDomainError PersonaDomainError::unauthorized()
{
    return {Kind::Unauthorized, localizedString(QStringLiteral("persona_sync_requires_sign_in"))};
}
