#include "tools/dev-service/MeetingBook.h"

namespace devservice {

MeetingBook::ResultStep MeetingBook::ResultStep::notFound()
{
    return {std::nullopt};
}

MeetingBook::ResultStep MeetingBook::ResultStep::processing()
{
    return raw({{QStringLiteral("status"), QStringLiteral("processing")}});
}

MeetingBook::ResultStep MeetingBook::ResultStep::failed(const QString &error)
{
    return raw({{QStringLiteral("status"), QStringLiteral("failed")}, {QStringLiteral("error"), error}});
}

MeetingBook::ResultStep MeetingBook::ResultStep::done(const QJsonObject &fields)
{
    QJsonObject result = fields;
    result.insert(QStringLiteral("status"), QStringLiteral("done"));
    return raw(result);
}

MeetingBook::ResultStep MeetingBook::ResultStep::raw(const QJsonObject &result)
{
    return {result};
}

void MeetingBook::scriptResults(const QString &sessionID, QList<ResultStep> steps)
{
    m_results.insert(sessionID, std::deque<ResultStep>(steps.begin(), steps.end()));
}

std::optional<QJsonObject> MeetingBook::takeResult(const QString &userID, const QString &sessionID)
{
    m_resultRequests.append({userID, {{QStringLiteral("session_id"), sessionID}}});
    const auto found = m_results.find(sessionID);
    if (found == m_results.end() || found->empty())
        return std::nullopt;
    const ResultStep step = found->front();
    if (found->size() > 1)
        found->pop_front();
    return step.result;
}

QJsonObject MeetingBook::takeSummary(const QString &userID, const QJsonObject &request)
{
    m_summaryRequests.append({userID, request});
    return generated(m_summaries, QStringLiteral("summary"), defaultSummaryText, QStringLiteral("summary.md"), request);
}

QJsonObject MeetingBook::takeNotes(const QString &userID, const QJsonObject &request)
{
    m_notesRequests.append({userID, request});
    return generated(m_notes, QStringLiteral("notes"), defaultNotesText, QStringLiteral("notes.md"), request);
}

QJsonObject MeetingBook::generated(std::deque<QJsonObject> &scripted, const QString &textKey, const QString &text,
                                   const QString &fileName, const QJsonObject &request)
{
    if (!scripted.empty()) {
        QJsonObject data = scripted.front();
        scripted.pop_front();
        return data;
    }
    QJsonObject data{{textKey, text}};
    if (const QString sessionID = request.value(QStringLiteral("sessionId")).toString(); !sessionID.isEmpty())
        data.insert(QStringLiteral("file"), QStringLiteral("meetings/%1/%2").arg(sessionID, fileName));
    return data;
}

} // namespace devservice
