#pragma once

#include "services/TranscribeHistoryItem.h"

#include "core/RodaLogger.h"

#include "async/Error.h"

#include <QCoroTask>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The client of the user's transcription history on the service ("asrApiKey"): one page of
// records at a time, following the service's cursor; deleting the records of given recognition
// sessions; clearing the whole history. It keeps nothing between calls: the caller holds the
// cursor of the page it last received and hands it back. Every failure reaches the caller as
// ServiceError, and a cancelled call with the cancellation it ended with (isCancelledCall()). Call
// and await on the main thread; calls may overlap.
class TranscribeHistoryService
{
public:
    using Item = TranscribeHistoryItem;

    // Where the next page starts, exactly as the service gave it: an opaque token, or a query
    // string ("?cursor=...&limit=50" or "cursor=...&limit=50") that replaces the caller's query.
    // Equal, and hashed, by the raw value, so that a caller can notice a cursor that comes back.
    struct Cursor
    {
        QString rawValue;

        friend bool operator==(const Cursor &, const Cursor &) = default;
    };

    // What the service did with one session of a delete.
    struct DeleteResult
    {
        QString sessionID;
        QString status; // "deleted", "not_found", ... as the service sends it

        static DeleteResult fromJson(const QJsonValue &json);
        friend bool operator==(const DeleteResult &, const DeleteResult &) = default;
    };

    struct Page
    {
        QList<Item> items;                // in the service's order
        std::optional<Cursor> nextCursor; // absent on the last page
    };

    enum class Order {
        Ascending,
        Descending,
    };

    // The client's failure. The cases carry no text of their own, except the service's message
    // of Server; callers tell them apart by kind().
    class ServiceError : public async::Error
    {
    public:
        enum class Kind {
            Server,           // a business error other than an expired session
            NotAuthenticated, // never raised here; callers use it for a missing session
            Unauthorized,     // business code 410000 or 410001
            InvalidResponse,  // any other failure: transport, HTTP status, decoding
        };

        static ServiceError server(const QString &message);
        static ServiceError notAuthenticated();
        static ServiceError unauthorized();
        static ServiceError invalidResponse();
        ~ServiceError() override;

        Kind kind() const { return m_kind; }
        // The text of Server: the service's message, or the request layer's description of the
        // code when the service sent none. Empty for the other kinds.
        const QString &message() const { return localizedDescription(); }

    private:
        ServiceError(Kind kind, const QString &message);

        Kind m_kind;
    };

    static inline const QString historyPath = QStringLiteral("/agent-asr/history");
    static inline const QString deletePath = QStringLiteral("/agent-asr/history/delete");
    static inline const QString clearPath = QStringLiteral("/agent-asr/history/clear");

    explicit TranscribeHistoryService(RodaLogger logger);

    // One page of at most `limit` records. Without a cursor (or with one that is blank once
    // trimmed) the first page; a query-string cursor brings its own page size and order, so
    // `limit` and `order` are then not sent.
    QCoro::Task<Page> fetchHistory(int limit, Order order, std::optional<Cursor> cursor) const;
    // Deletes the records of the sessions, trimmed; blank ids are dropped, duplicates kept. With
    // no id left, nothing is sent and the result is empty.
    QCoro::Task<QList<DeleteResult>> deleteHistory(QStringList sessionIDs) const;
    // Deletes the user's whole history; the number of records the service deleted.
    QCoro::Task<qint64> clearHistory() const;

    // The path (with its query, when the cursor brings one) and the query parameters of a page
    // request. A query-string cursor is escaped where it holds characters that cannot stand in
    // a URL query ("#", spaces, non-ASCII text, a "%" that starts no escape), so that all of it
    // reaches the service; the escapes it already holds are kept.
    struct PageRequest
    {
        QString path;
        QJsonObject query;
    };
    static PageRequest pageRequest(int limit, Order order, const std::optional<Cursor> &cursor);

private:
    RodaLogger m_logger;
};

inline size_t qHash(const TranscribeHistoryService::Cursor &cursor, size_t seed = 0) noexcept
{
    return qHash(cursor.rawValue, seed);
}

template<>
struct std::hash<TranscribeHistoryService::Cursor>
{
    size_t operator()(const TranscribeHistoryService::Cursor &cursor) const noexcept { return qHash(cursor); }
};
