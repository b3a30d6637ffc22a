#pragma once

#include "async/Error.h"

#include <QString>

#include <optional>

// The application's error for answers of the recognition service's API: a business failure with
// the server's code, message and trace, or an answer without fields the client needs.
class AgentASRAPIError : public async::Error
{
public:
    enum class Kind {
        Server,
        MissingData,
    };

    static AgentASRAPIError server(qint64 code, const QString &message, const std::optional<QString> &trace);
    static AgentASRAPIError missingData();

    Kind kind() const { return m_kind; }
    qint64 serverCode() const { return m_serverCode; }
    const QString &message() const { return m_message; }
    const std::optional<QString> &trace() const { return m_trace; }
    // Server: the server's message unchanged; MissingData: the localised
    // "networking_response_missing_required_fields".
    QString errorDescription() const { return localizedDescription(); }

private:
    AgentASRAPIError(Kind kind, qint64 serverCode, QString message, std::optional<QString> trace, const QString &description);

    Kind m_kind;
    qint64 m_serverCode = 0;
    QString m_message;
    std::optional<QString> m_trace;
};
