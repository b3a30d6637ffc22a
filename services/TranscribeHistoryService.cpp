#include "services/TranscribeHistoryService.h"

#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/AppNetworkService.h"
#include "services/CancelledCall.h"
#include "services/HTTPAPIRequest.h"
#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonArray>
#include <QJsonObject>

#include <source_location>

namespace {

using HistoryError = TranscribeHistoryService::ServiceError;

const QString historyErrorDomain = QStringLiteral("TranscribeHistoryService.ServiceError");

// One page of the history, as the service answers it.
struct PagePayload
{
    QList<TranscribeHistoryItem> items;
    std::optional<QString> next;
    std::optional<QString> nextCursor;

    static PagePayload fromJson(const QJsonValue &json)
    {
        const QJsonObject object = JsonMembers::object(json, QStringLiteral("The history page"));
        const QJsonValue items = object.value(QStringLiteral("items"));
        if (items.isUndefined() || items.isNull())
            throw OrvJSONCodingError::keyNotFound(QStringLiteral("items"));
        if (!items.isArray())
            throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"items\" is not an array"));
        PagePayload page;
        for (const QJsonValue &item : items.toArray())
            page.items.append(TranscribeHistoryItem::fromJson(item));
        page.next = JsonMembers::optionalText(object, QStringLiteral("next"));
        page.nextCursor = JsonMembers::optionalText(object, QStringLiteral("nextCursor"));
        return page;
    }

    // A non-empty "nextCursor", else a non-empty "next", else none: the last page.
    std::optional<TranscribeHistoryService::Cursor> cursor() const
    {
        for (const std::optional<QString> &candidate : {nextCursor, next}) {
            if (candidate && !candidate->isEmpty())
                return TranscribeHistoryService::Cursor{*candidate};
        }
        return std::nullopt;
    }
};

struct DeletePayload
{
    QList<TranscribeHistoryService::DeleteResult> results;

    static DeletePayload fromJson(const QJsonValue &json)
    {
        const QJsonObject object = JsonMembers::object(json, QStringLiteral("The delete answer"));
        const QJsonValue results = object.value(QStringLiteral("results"));
        if (!results.isArray())
            throw OrvJSONCodingError::keyNotFound(QStringLiteral("results"));
        DeletePayload payload;
        for (const QJsonValue &result : results.toArray())
            payload.results.append(TranscribeHistoryService::DeleteResult::fromJson(result));
        return payload;
    }
};

struct ClearPayload
{
    qint64 deletedCount = 0;

    static ClearPayload fromJson(const QJsonValue &json)
    {
        const QJsonObject object = JsonMembers::object(json, QStringLiteral("The clear answer"));
        if (const std::optional<qint64> count = JsonMembers::optionalInteger(object, QStringLiteral("deleted_count")))
            return {*count};
        return {JsonMembers::requiredInteger(object, QStringLiteral("deletedCount"))};
    }
};

HTTPAPIRequest historyRequest(QString path, OrvHTTPMethod method, QJsonObject body)
{
    return HTTPAPIRequest(AppDomainKey::asrApiKey, std::move(path), std::move(method), std::move(body),
                          AppJSONDecoderStrategy::useDefaultKeys);
}

QString orderWord(TranscribeHistoryService::Order order)
{
    return order == TranscribeHistoryService::Order::Ascending ? QStringLiteral("asc") : QStringLiteral("desc");
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isAsciiAlphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A query string that the service handed out, made fit for a URL: the characters a query may
// hold stay (its "&" and "=" separators and its escapes included), every other byte of its
// UTF-8 form is percent-escaped. Appended as it was received, a "#" would end the query there
// and drop the rest of the cursor.
QString escapedQuery(const QString &query)
{
    static const QByteArray allowed = QByteArrayLiteral("-._~!$&'()*+,;=:@/?");
    const QByteArray bytes = query.toUtf8();
    QByteArray escaped;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        const bool startsEscape = c == '%' && i + 2 < bytes.size() && isHexDigit(bytes.at(i + 1)) && isHexDigit(bytes.at(i + 2));
        if (isAsciiAlphanumeric(c) || allowed.contains(c) || startsEscape)
            escaped.append(c);
        else
            escaped.append('%').append(QByteArray(1, c).toHex().toUpper());
    }
    return QString::fromLatin1(escaped);
}

// The text of Server: the service's message, or the request layer's description of the code.
QString serverText(const AppHttpServiceError &error)
{
    return error.message() && !error.message()->isEmpty() ? *error.message() : error.localizedDescription();
}

// Turns what the request layer threw into HistoryError, with the operation's log line ("fetch",
// "delete" or "clear") written under the caller's function. A cancelled call passes unchanged and
// unlogged.
[[noreturn]] void rethrowAsHistoryError(const RodaLogger &logger, const QString &operation, const std::exception_ptr &error,
                                        std::source_location location)
{
    if (isCancelledCall(error))
        std::rethrow_exception(error);
    const QString prefix = QStringLiteral("History ") + operation;
    try {
        std::rethrow_exception(error);
    } catch (const AppHttpServiceError &failure) {
        if (failure.kind() != AppHttpServiceError::Kind::ServiceError) {
            logger.error(prefix + QStringLiteral(" failed: ") + failure.localizedDescription(), location);
            throw HistoryError::invalidResponse();
        }
        if (failure.serviceCode() == 410000 || failure.serviceCode() == 410001)
            throw HistoryError::unauthorized();
        const QString text = serverText(failure);
        logger.error(prefix + QStringLiteral(" server error: ") + text, location);
        throw HistoryError::server(text);
    } catch (const async::Error &failure) {
        logger.error(prefix + QStringLiteral(" decode failed: ") + failure.localizedDescription(), location);
    } catch (const std::exception &failure) {
        logger.error(prefix + QStringLiteral(" decode failed: ") + QString::fromLocal8Bit(failure.what()), location);
    }
    throw HistoryError::invalidResponse();
}

} // namespace

TranscribeHistoryService::ServiceError::ServiceError(Kind kind, const QString &message)
    : async::Error(historyErrorDomain, int(kind), message)
    , m_kind(kind)
{
}

TranscribeHistoryService::ServiceError::~ServiceError() = default;

TranscribeHistoryService::ServiceError TranscribeHistoryService::ServiceError::server(const QString &message)
{
    return {Kind::Server, message};
}

TranscribeHistoryService::ServiceError TranscribeHistoryService::ServiceError::notAuthenticated()
{
    return {Kind::NotAuthenticated, QString()};
}

TranscribeHistoryService::ServiceError TranscribeHistoryService::ServiceError::unauthorized()
{
    return {Kind::Unauthorized, QString()};
}

TranscribeHistoryService::ServiceError TranscribeHistoryService::ServiceError::invalidResponse()
{
    return {Kind::InvalidResponse, QString()};
}

TranscribeHistoryService::DeleteResult TranscribeHistoryService::DeleteResult::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("A delete result"));
    return {JsonMembers::requiredText(object, QStringLiteral("session_id")),
            JsonMembers::requiredText(object, QStringLiteral("status"))};
}

TranscribeHistoryService::TranscribeHistoryService(RodaLogger logger)
    : m_logger(std::move(logger))
{
}

TranscribeHistoryService::PageRequest TranscribeHistoryService::pageRequest(int limit, Order order,
                                                                            const std::optional<Cursor> &cursor)
{
    const QString trimmed = cursor ? cursor->rawValue.trimmed() : QString();
    if (trimmed.startsWith(QLatin1Char('?')))
        return {historyPath + QLatin1Char('?') + escapedQuery(trimmed.mid(1)), {}};
    if (trimmed.contains(QLatin1Char('=')) || trimmed.contains(QLatin1Char('&')))
        return {historyPath + QLatin1Char('?') + escapedQuery(trimmed), {}};
    QJsonObject query{{QStringLiteral("limit"), limit}, {QStringLiteral("order"), orderWord(order)}};
    if (!trimmed.isEmpty())
        query.insert(QStringLiteral("cursor"), trimmed);
    return {historyPath, query};
}

QCoro::Task<TranscribeHistoryService::Page> TranscribeHistoryService::fetchHistory(int limit, Order order,
                                                                                   std::optional<Cursor> cursor) const
{
    const RodaLogger logger = m_logger;
    const PageRequest page = pageRequest(limit, order, cursor);
    HTTPAPIRequest request = historyRequest(page.path, OrvHTTPMethod::get(), page.query);
    PagePayload payload;
    try {
        payload = co_await AppNetworkService::sendRequest<PagePayload>(std::move(request));
    } catch (...) {
        rethrowAsHistoryError(logger, QStringLiteral("fetch"), std::current_exception(), std::source_location::current());
    }
    std::optional<Cursor> next = payload.cursor();
    logger.debug(QStringLiteral("History fetch success path=%1 items=%2 next=%3")
                     .arg(page.path)
                     .arg(payload.items.size())
                     .arg(next ? next->rawValue : QStringLiteral("-")));
    co_return Page{std::move(payload.items), std::move(next)};
}

QCoro::Task<QList<TranscribeHistoryService::DeleteResult>> TranscribeHistoryService::deleteHistory(QStringList sessionIDs) const
{
    const RodaLogger logger = m_logger;
    QJsonArray ids;
    for (const QString &id : sessionIDs) {
        if (const QString trimmed = id.trimmed(); !trimmed.isEmpty())
            ids.append(trimmed);
    }
    if (ids.isEmpty())
        co_return QList<DeleteResult>();
    HTTPAPIRequest request = historyRequest(deletePath, OrvHTTPMethod::post(), QJsonObject{{QStringLiteral("session_ids"), ids}});
    DeletePayload payload;
    try {
        payload = co_await AppNetworkService::sendRequest<DeletePayload>(std::move(request));
    } catch (...) {
        rethrowAsHistoryError(logger, QStringLiteral("delete"), std::current_exception(), std::source_location::current());
    }
    logger.debug(QStringLiteral("History delete success results=%1").arg(payload.results.size()));
    co_return payload.results;
}

QCoro::Task<qint64> TranscribeHistoryService::clearHistory() const
{
    const RodaLogger logger = m_logger;
    HTTPAPIRequest request = historyRequest(clearPath, OrvHTTPMethod::post(), QJsonObject());
    ClearPayload payload;
    try {
        payload = co_await AppNetworkService::sendRequest<ClearPayload>(std::move(request));
    } catch (...) {
        rethrowAsHistoryError(logger, QStringLiteral("clear"), std::current_exception(), std::source_location::current());
    }
    logger.debug(QStringLiteral("History clear success deleted=%1").arg(payload.deletedCount));
    co_return payload.deletedCount;
}
