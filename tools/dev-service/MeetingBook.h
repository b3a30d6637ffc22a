#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <deque>
#include <optional>

namespace devservice {

// The stand-in for the service's meeting back end over HTTP: the stored result of each meeting
// session, handed out as a scripted sequence of answers, the summaries and notes it generates,
// and every request the meeting routes received. Tests script it through
// DevServiceState::meetings(). Used on the service's thread only.
class MeetingBook
{
public:
    // One answer of the results route for a session.
    struct ResultStep
    {
        // The result's members in snake case, sent as they stand; none: the service has no
        // result yet (HTTP 404).
        std::optional<QJsonObject> result;

        static ResultStep notFound();
        static ResultStep processing();
        static ResultStep failed(const QString &error);
        // "status": "done" and `fields` (final_text, transcript_path, summary_text, ...).
        static ResultStep done(const QJsonObject &fields = {});
        static ResultStep raw(const QJsonObject &result);
    };

    // A request of the summary or notes route, or the results route's session id as `body`
    // {"session_id"}, with the user it was made for.
    struct Received
    {
        QString userID;
        QJsonObject body;
    };

    static inline const QString defaultSummaryText = QStringLiteral("dev service meeting summary");
    static inline const QString defaultNotesText = QStringLiteral("dev service meeting notes");

    // The answers to the session's next result requests, used up in order; the last one keeps
    // answering. Replaces what was scripted before. A session never scripted gets 404.
    void scriptResults(const QString &sessionID, QList<ResultStep> steps);
    // The answer to a result request for the session, or none for 404.
    std::optional<QJsonObject> takeResult(const QString &userID, const QString &sessionID);

    // The data of the next summary (or notes) answers, used up in order, as given: {"summary"
    // (or "notes"), "file", "error"}. Unscripted, the answer is the default text with the file
    // "meetings/<sessionId>/summary.md" (or notes.md) when the request names a session.
    void scriptSummary(const QJsonObject &data) { m_summaries.push_back(data); }
    void scriptNotes(const QJsonObject &data) { m_notes.push_back(data); }
    QJsonObject takeSummary(const QString &userID, const QJsonObject &request);
    QJsonObject takeNotes(const QString &userID, const QJsonObject &request);

    // What the routes received, oldest first.
    const QList<Received> &resultRequests() const { return m_resultRequests; }
    const QList<Received> &summaryRequests() const { return m_summaryRequests; }
    const QList<Received> &notesRequests() const { return m_notesRequests; }

private:
    static QJsonObject generated(std::deque<QJsonObject> &scripted, const QString &textKey, const QString &text,
                                 const QString &fileName, const QJsonObject &request);

    QHash<QString, std::deque<ResultStep>> m_results;
    std::deque<QJsonObject> m_summaries;
    std::deque<QJsonObject> m_notes;
    QList<Received> m_resultRequests;
    QList<Received> m_summaryRequests;
    QList<Received> m_notesRequests;
};

} // namespace devservice
