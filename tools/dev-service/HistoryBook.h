#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <optional>
#include <variant>

namespace devservice {

// One record of a user's transcription history on the dev service.
struct DevHistoryRecord
{
    QString id; // a lower-case UUID
    QString type = QStringLiteral("dictation");
    QString status = QStringLiteral("completed");
    QString title = QStringLiteral("Dictation");
    QString sessionID;
    QString deviceID;
    QString requestID;
    QString transcriptText;
    std::optional<QString> polishedText;
    std::optional<QString> polishStatus;
    double durationSeconds = 0;
    bool isInline = true;             // streamed; false for a batch recognition of a stored clip
    std::optional<QString> audioPath; // the stored clip of a batch recognition
    QDateTime createdAt;              // UTC, with milliseconds
    QDateTime updatedAt;

    // The record as the history route sends it; `userID` goes out as a number when it is one.
    QJsonObject toJson(const QString &userID) const;
};

// Each user's transcription history on the dev service, newest first, fed by the recognition
// routes, and the totals the statistics route reports from it. Pages follow the service's cursor,
// which tests switch between its forms and can make repeat or alternate. Used on the service's
// thread only.
class HistoryBook
{
public:
    // How the next page's position is written.
    enum class CursorForm {
        Token,           // an opaque token (cursorToken())
        QueryString,     // "?cursor=<token>&limit=<n>&order=<order>"
        BareQueryString, // the same without the "?"
    };

    // The page member that carries it.
    enum class CursorMember {
        NextCursor,
        Next,
    };

    // A faulty service's cursor: each page after the first hands out the second page's cursor
    // again (Repeat), or the second and third pages point at each other (Alternate). Either way
    // the history never ends.
    enum class CursorFault {
        None,
        Repeat,
        Alternate,
    };

    static constexpr int defaultLimit = 20;
    static constexpr int maxLimit = 200;

    // The token of a position (the number of records before it). It holds characters that a URL
    // must escape (a "#", a space, non-ASCII text, a "+"), so that a client which does not escape
    // them sends another position or none.
    static QString cursorToken(int offset);

    // Adds a record as the user's newest, with a new id and the current time when it has none.
    DevHistoryRecord add(const QString &userID, DevHistoryRecord record);
    QList<DevHistoryRecord> records(const QString &userID) const;

    // The page a GET with this query asks for ({"items", and "nextCursor" or "next"}), or why
    // the query is refused.
    std::variant<QJsonObject, QString> page(const QString &userID, const QUrlQuery &query) const;
    // One result {"session_id", "status"} per id, in order: "deleted" for an id that named
    // records (all of them go), else "not_found".
    QJsonArray remove(const QString &userID, const QStringList &sessionIDs);
    // Deletes every record of the user; how many there were.
    qsizetype clear(const QString &userID);
    // {"total_sessions", "total_words", "total_characters", "total_duration_seconds",
    // "updated_at" (absent without records)}.
    QJsonObject stats(const QString &userID) const;

    // The user's records as the service keeps them across restarts, and back: fromKeptJson()
    // reads what keptJson() wrote and refuses anything else, restore() puts them in place of the
    // user's.
    QJsonArray keptJson(const QString &userID) const;
    static std::optional<QList<DevHistoryRecord>> fromKeptJson(const QJsonValue &records);
    void restore(const QString &userID, QList<DevHistoryRecord> records);

    // Switches for tests, shaping every user's pages.
    CursorForm cursorForm = CursorForm::Token;
    CursorMember cursorMember = CursorMember::NextCursor;
    CursorFault cursorFault = CursorFault::None;

private:
    std::optional<QString> nextCursor(int offset, int limit, const QString &order, qsizetype total) const;

    QHash<QString, QList<DevHistoryRecord>> m_records; // newest first
};

} // namespace devservice
