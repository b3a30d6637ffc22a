#include "services/AgentASRAPIError.h"

#include "core/Localization.h"

AgentASRAPIError::AgentASRAPIError(Kind kind, qint64 serverCode, QString message, std::optional<QString> trace,
                                   const QString &description)
    : async::Error(QStringLiteral("AgentASRAPIError"), kind == Kind::Server ? int(serverCode) : int(kind), description)
    , m_kind(kind)
    , m_serverCode(serverCode)
    , m_message(std::move(message))
    , m_trace(std::move(trace))
{
}

AgentASRAPIError AgentASRAPIError::server(qint64 code, const QString &message, const std::optional<QString> &trace)
{
    return {Kind::Server, code, message, trace, message};
}

AgentASRAPIError AgentASRAPIError::missingData()
{
    return {Kind::MissingData, 0, QString(), std::nullopt,
            localizedString(QStringLiteral("networking_response_missing_required_fields"))};
}
