#include "services/AppHttpServiceError.h"

#include "core/Localization.h"

namespace {

const QString httpServiceErrorDomain = QStringLiteral("AppHttpServiceError");

} // namespace

AppHttpServiceError::AppHttpServiceError(Kind kind, qint64 serviceCode, std::optional<QString> message,
                                         const QString &description)
    : async::Error(httpServiceErrorDomain, kind == Kind::ServiceError ? int(serviceCode) : int(kind), description)
    , m_kind(kind)
    , m_serviceCode(serviceCode)
    , m_message(std::move(message))
{
}

AppHttpServiceError AppHttpServiceError::requestFailed(const QString &message)
{
    return {Kind::RequestFailed, 0, message, message};
}

AppHttpServiceError AppHttpServiceError::serviceError(qint64 code, const std::optional<QString> &message)
{
    // The code is passed as text: it is an identifier, not a quantity to group into thousands.
    const QString description = message && !message->isEmpty()
        ? *message
        : localizedFormat(QStringLiteral("networking_request_failed_with_code"), {QString::number(code)});
    return {Kind::ServiceError, code, message, description};
}

AppHttpServiceError AppHttpServiceError::invalidResponse()
{
    return {Kind::InvalidResponse, 0, std::nullopt, localizedString(QStringLiteral("networking_auth_service_data_parse_failed"))};
}
