#include "services/TranscribeHistoryService.h"
#include "tests/dictation/StartedTask.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/LogCapture.h"
#include "tools/dev-service/HistoryBook.h"

#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/CancelledCall.h"

#include "orv/OrvNetworkManager.h"

#include "core/Localization.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

using devservice::DevHistoryRecord;
using devservice::DevRequest;
using devservice::DevResponse;
using devservice::HistoryBook;
using testsupport::runTask;
using Cursor = TranscribeHistoryService::Cursor;
using Order = TranscribeHistoryService::Order;
using ServiceError = TranscribeHistoryService::ServiceError;

namespace {

const QString historyUserID = QStringLiteral("42");
const QString logCategory = QStringLiteral("com.kesto.agent.usage.history");

using QueryItems = QList<QPair<QString, QString>>;

QueryItems sortedItems(const QUrlQuery &query)
{
    QueryItems items = query.queryItems(QUrl::FullyDecoded);
    std::sort(items.begin(), items.end());
    return items;
}

QJsonObject validRecord(const QString &id)
{
    return {{"id", id},
            {"type", "dictation"},
            {"status", "completed"},
            {"title", "T"},
            {"createdAt", "2025-01-02T03:04:05Z"},
            {"updatedAt", "2025-01-02T03:04:05Z"}};
}

QStringList sessionIDs(const QList<TranscribeHistoryService::Item> &items)
{
    QStringList ids;
    for (const TranscribeHistoryService::Item &item : items)
        ids.append(item.sessionID.value_or(QStringLiteral("<none>")));
    return ids;
}

} // namespace

class HistoryClientTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        session->signIn(service().state(), historyUserID);
    }

    HistoryBook &book() { return service().state().history(); }

    // Records "s1" (oldest) to "s<count>" (newest) in the user's history.
    void addRecords(int count)
    {
        for (int i = 1; i <= count; ++i) {
            DevHistoryRecord record;
            record.sessionID = QStringLiteral("s%1").arg(i);
            record.transcriptText = QStringLiteral("text %1").arg(i);
            book().add(historyUserID, record);
        }
    }

    TranscribeHistoryService::Page fetch(std::optional<Cursor> cursor, int limit = 50, Order order = Order::Descending)
    {
        return runTask(client.fetchHistory(limit, order, std::move(cursor)));
    }

    // The session ids of every page, following the cursor to the last page.
    QList<QStringList> walk(int limit)
    {
        QList<QStringList> pages;
        std::optional<Cursor> cursor;
        do {
            const TranscribeHistoryService::Page page = fetch(cursor, limit);
            pages.append(sessionIDs(page.items));
            cursor = page.nextCursor;
        } while (cursor && pages.size() < 10);
        return pages;
    }

    DevRequest lastRequest(const QString &path) { return service().receivedRequests(path).constLast(); }

    // The client's three calls, each as its route and a run that awaits it.
    struct Operation
    {
        const char *name; // as the log lines name it
        const char *function;
        QByteArray method;
        QString path;
        std::function<QCoro::Task<void>()> run;
    };
    QList<Operation> operations()
    {
        const auto fetchPage = [this]() -> QCoro::Task<void> {
            co_await client.fetchHistory(50, Order::Descending, std::nullopt);
        };
        const auto deleteOne = [this]() -> QCoro::Task<void> {
            QStringList ids{QStringLiteral("s")};
            co_await client.deleteHistory(std::move(ids));
        };
        const auto clearAll = [this]() -> QCoro::Task<void> { co_await client.clearHistory(); };
        return {{"fetch", "fetchHistory()", "GET", TranscribeHistoryService::historyPath, fetchPage},
                {"delete", "deleteHistory()", "POST", TranscribeHistoryService::deletePath, deleteOne},
                {"clear", "clearHistory()", "POST", TranscribeHistoryService::clearPath, clearAll}};
    }

    TranscribeHistoryService client{RodaLogger(QStringLiteral("usage.history"))};
};

// The caller's page size and order go out beside an opaque cursor; a query-string cursor goes
// out instead of them, escaped where a URL needs it and otherwise as the service wrote it.
TEST_F(HistoryClientTest, SendsThePageSizeOrderAndCursorOrTheCursorsOwnQuery)
{
    struct Case
    {
        const char *name;
        std::optional<QString> cursor;
        Order order;
        QueryItems expected;
    };
    const Case cases[] = {
        {"first page", std::nullopt, Order::Descending, {{"limit", "50"}, {"order", "desc"}}},
        {"ascending", std::nullopt, Order::Ascending, {{"limit", "50"}, {"order", "asc"}}},
        {"a blank cursor asks for the first page",
         QStringLiteral(" \n\t "),
         Order::Descending,
         {{"limit", "50"}, {"order", "desc"}}},
        {"a token, trimmed",
         QStringLiteral("  tok+/en \n"),
         Order::Descending,
         {{"cursor", "tok+/en"}, {"limit", "50"}, {"order", "desc"}}},
        {"a token with characters a URL escapes",
         QStringLiteral("#3 页?x"),
         Order::Descending,
         {{"cursor", "#3 页?x"}, {"limit", "50"}, {"order", "desc"}}},
        {"a query string", QStringLiteral(" ?cursor=abc&limit=5 "), Order::Descending, {{"cursor", "abc"}, {"limit", "5"}}},
        {"a query string without its question mark",
         QStringLiteral("cursor=abc&order=asc"),
         Order::Descending,
         {{"cursor", "abc"}, {"order", "asc"}}},
        {"a query string with characters a URL escapes",
         QStringLiteral("?cursor=#3 页/+&limit=2"),
         Order::Descending,
         {{"cursor", "#3 页/+"}, {"limit", "2"}}},
        {"a query string keeps its own escapes",
         QStringLiteral("?cursor=a%2Fb%26c%23&limit=2"),
         Order::Descending,
         {{"cursor", "a/b&c#"}, {"limit", "2"}}},
        {"a percent sign that starts no escape",
         QStringLiteral("cursor=100%&limit=1%"),
         Order::Descending,
         {{"cursor", "100%"}, {"limit", "1%"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().scriptNext("GET", TranscribeHistoryService::historyPath,
                             DevResponse::envelope(QJsonObject{{"items", QJsonArray()}}));
        const std::optional<Cursor> cursor = c.cursor ? std::optional(Cursor{*c.cursor}) : std::nullopt;
        EXPECT_TRUE(fetch(cursor, 50, c.order).items.isEmpty());
        EXPECT_EQ(sortedItems(lastRequest(TranscribeHistoryService::historyPath).query), c.expected);
    }
}

TEST_F(HistoryClientTest, PagesThroughTheWholeHistoryInEveryCursorForm)
{
    using Form = HistoryBook::CursorForm;
    using Member = HistoryBook::CursorMember;
    addRecords(5);
    const QList<QStringList> expected = {{"s5", "s4"}, {"s3", "s2"}, {"s1"}};
    for (const Form form : {Form::Token, Form::QueryString, Form::BareQueryString}) {
        for (const Member member : {Member::NextCursor, Member::Next}) {
            SCOPED_TRACE(testing::Message() << "form " << int(form) << " member " << int(member));
            book().cursorForm = form;
            book().cursorMember = member;
            EXPECT_EQ(walk(2), expected);
        }
    }
}

// A service whose cursor comes back: the client hands out cursors that compare and hash alike,
// so that a caller can stop.
TEST_F(HistoryClientTest, ARepeatedCursorComesBackEqual)
{
    addRecords(3);
    book().cursorFault = HistoryBook::CursorFault::Repeat;
    const std::optional<Cursor> second = fetch(std::nullopt, 1).nextCursor;
    ASSERT_TRUE(second);
    const std::optional<Cursor> again = fetch(second, 1).nextCursor;
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *second);
    EXPECT_EQ(qHash(*again), qHash(*second));

    book().cursorFault = HistoryBook::CursorFault::Alternate;
    const std::optional<Cursor> third = fetch(second, 1).nextCursor;
    ASSERT_TRUE(third);
    EXPECT_NE(*third, *second);
    EXPECT_EQ(fetch(third, 1).nextCursor, second);
}

TEST_F(HistoryClientTest, ReadsThePagesCursorAndRefusesABadPage)
{
    struct Case
    {
        const char *name;
        QJsonObject data;
        std::optional<std::optional<QString>> cursor; // outer nothing: the page is refused
    };
    const QJsonArray oneRecord{validRecord(QStringLiteral("r1"))};
    QJsonObject withoutCreation = validRecord(QStringLiteral("r2"));
    withoutCreation.remove(QStringLiteral("createdAt"));
    const Case cases[] = {
        {"nextCursor first", {{"items", oneRecord}, {"nextCursor", "c"}, {"next", "n"}}, std::optional<QString>("c")},
        {"next when nextCursor is empty", {{"items", oneRecord}, {"nextCursor", ""}, {"next", "n"}}, std::optional<QString>("n")},
        {"next when nextCursor is null",
         {{"items", oneRecord}, {"nextCursor", QJsonValue::Null}, {"next", "n"}},
         std::optional<QString>("n")},
        {"a cursor is kept as sent", {{"items", oneRecord}, {"nextCursor", " c "}}, std::optional<QString>(" c ")},
        {"an empty next and no nextCursor", {{"items", oneRecord}, {"next", ""}}, std::optional<QString>()},
        {"an empty last page", {{"items", QJsonArray()}}, std::optional<QString>()},
        {"no items", {{"nextCursor", "c"}}, std::nullopt},
        {"a numeric cursor", {{"items", oneRecord}, {"nextCursor", 2}}, std::nullopt},
        {"one bad record", {{"items", QJsonArray{validRecord(QStringLiteral("r1")), withoutCreation}}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().scriptNext("GET", TranscribeHistoryService::historyPath, DevResponse::envelope(c.data));
        if (!c.cursor) {
            EXPECT_EQ(expectError<ServiceError>(client.fetchHistory(50, Order::Descending, std::nullopt)).kind(),
                      ServiceError::Kind::InvalidResponse);
            continue;
        }
        const TranscribeHistoryService::Page page = fetch(std::nullopt);
        EXPECT_EQ(page.items.size(), c.data.value("items").toArray().size());
        EXPECT_EQ(page.nextCursor ? std::optional(page.nextCursor->rawValue) : std::nullopt, *c.cursor);
    }
}

TEST_F(HistoryClientTest, DeletesTheTrimmedSessionsAndClearsTheRest)
{
    addRecords(3);
    const QList<TranscribeHistoryService::DeleteResult> results = runTask(client.deleteHistory(
        {QStringLiteral(" s1 "), QString(), QStringLiteral(" \n"), QStringLiteral("s1"), QStringLiteral("nope")}));
    EXPECT_EQ(QJsonDocument::fromJson(lastRequest(TranscribeHistoryService::deletePath).body).object(),
              (QJsonObject{{"session_ids", QJsonArray{"s1", "s1", "nope"}}}));
    const QList<TranscribeHistoryService::DeleteResult> expected = {{QStringLiteral("s1"), QStringLiteral("deleted")},
                                                                    {QStringLiteral("s1"), QStringLiteral("not_found")},
                                                                    {QStringLiteral("nope"), QStringLiteral("not_found")}};
    EXPECT_EQ(results, expected);
    EXPECT_EQ(sessionIDs(fetch(std::nullopt).items), (QStringList{"s3", "s2"}));

    EXPECT_EQ(runTask(client.clearHistory()), 2);
    EXPECT_EQ(QJsonDocument::fromJson(lastRequest(TranscribeHistoryService::clearPath).body).object(), QJsonObject());
    EXPECT_TRUE(book().records(historyUserID).isEmpty());
}

TEST_F(HistoryClientTest, ADeleteOfBlankIdsSendsNothing)
{
    LogCapture logs;
    EXPECT_TRUE(runTask(client.deleteHistory({QString(), QStringLiteral("  ")})).isEmpty());
    EXPECT_TRUE(runTask(client.deleteHistory({})).isEmpty());
    EXPECT_TRUE(service().receivedRequests(TranscribeHistoryService::deletePath).isEmpty());
    EXPECT_TRUE(logs.messages(logCategory).isEmpty());
}

TEST_F(HistoryClientTest, ReadsTheDeleteAndClearAnswersByTheirRules)
{
    struct Case
    {
        const char *name;
        QString path;
        QJsonObject data;
        std::optional<QJsonValue> expected; // the results as JSON or the count; nothing: refused
    };
    const QString deletePath = TranscribeHistoryService::deletePath;
    const QString clearPath = TranscribeHistoryService::clearPath;
    const Case cases[] = {
        {"no results", deletePath, {{"results", QJsonArray()}}, QJsonValue(0)},
        {"a result without status", deletePath, {{"results", QJsonArray{QJsonObject{{"session_id", "s"}}}}}, std::nullopt},
        {"a numeric status",
         deletePath,
         {{"results", QJsonArray{QJsonObject{{"session_id", "s"}, {"status", 1}}}}},
         std::nullopt},
        {"no results member", deletePath, QJsonObject(), std::nullopt},
        {"both counts", clearPath, {{"deleted_count", 3}, {"deletedCount", 4}}, QJsonValue(3)},
        {"a null snake_case count", clearPath, {{"deleted_count", QJsonValue::Null}, {"deletedCount", 4}}, QJsonValue(4)},
        {"the camelCase count", clearPath, {{"deletedCount", 4}}, QJsonValue(4)},
        {"no count", clearPath, {{"deleted", 4}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().scriptNext("POST", c.path, DevResponse::envelope(c.data));
        const bool isDelete = c.path == deletePath;
        if (!c.expected) {
            const ServiceError error = isDelete ? expectError<ServiceError>(client.deleteHistory({QStringLiteral("s")}))
                                                : expectError<ServiceError>(client.clearHistory());
            EXPECT_EQ(error.kind(), ServiceError::Kind::InvalidResponse);
        } else if (isDelete) {
            EXPECT_EQ(runTask(client.deleteHistory({QStringLiteral("s")})).size(), c.expected->toInteger());
        } else {
            EXPECT_EQ(runTask(client.clearHistory()), c.expected->toInteger());
        }
    }
}

// Each operation maps the request layer's failures alike and logs them under its own name.
TEST_F(HistoryClientTest, FailuresBecomeServiceErrorsWithTheOperationsLogLine)
{
    struct Failure
    {
        const char *name;
        DevResponse response;
        ServiceError::Kind kind;
        QString serverText; // the message of Server
        QString logLine;    // after "History <operation>"; empty: no line
    };
    const QString unknownCode = localizedFormat(QStringLiteral("networking_request_failed_with_code"),
                                                {QStringLiteral("500123")});
    const Failure failures[] = {
        {"an expired session", DevResponse::businessError(410001, QStringLiteral("expired")), ServiceError::Kind::Unauthorized,
         QString(), QString()},
        {"a business error", DevResponse::businessError(500123, QStringLiteral("model busy")), ServiceError::Kind::Server,
         QStringLiteral("model busy"), QStringLiteral(" server error: model busy")},
        {"a business error without message", DevResponse::businessError(500123, QString()), ServiceError::Kind::Server,
         unknownCode, QStringLiteral(" server error: ") + unknownCode},
        {"success without data", DevResponse::json(QJsonObject{{"code", 0}, {"msg", "success"}}),
         ServiceError::Kind::InvalidResponse, QString(), QStringLiteral(" failed: ")},
        {"an HTTP error status", DevResponse::raw("gone", "text/plain", 404), ServiceError::Kind::InvalidResponse, QString(),
         QStringLiteral(" decode failed: ")},
    };
    for (const Operation &operation : operations()) {
        for (const Failure &failure : failures) {
            SCOPED_TRACE(std::string(operation.name) + ": " + failure.name);
            service().scriptNext(operation.method, operation.path, failure.response);
            LogCapture logs;
            const ServiceError error = expectError<ServiceError>(operation.run());
            EXPECT_EQ(error.kind(), failure.kind);
            EXPECT_EQ(error.message(), failure.serverText);
            const QStringList lines = logs.messages(logCategory);
            if (failure.logLine.isEmpty()) {
                EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
                continue;
            }
            ASSERT_EQ(lines.size(), 1);
            const QString line = QStringLiteral("] History ") + QLatin1String(operation.name) + failure.logLine;
            EXPECT_TRUE(lines[0].contains(line)) << lines[0].toStdString();
            const QString origin = QStringLiteral("[TranscribeHistoryService.") + QLatin1String(operation.function) + u':';
            EXPECT_TRUE(lines[0].startsWith(origin)) << lines[0].toStdString();
        }
    }
}

// The quit ends the calls still in flight, cancelled: no failure of the service's. Each call ends
// with that cancellation, neither logged nor turned into a ServiceError.
TEST_F(HistoryClientTest, ACallEndedByTheQuitPassesItsCancellationUnlogged)
{
    for (const Operation &operation : operations()) {
        SCOPED_TRACE(operation.name);
        service().holdAnswers(operation.method, operation.path);
        StartedTask<void> call(operation.run());
        ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers(operation.method, operation.path) == 1; }));
        LogCapture logs;
        OrvNetworkManager::finishAllSessions();
        ASSERT_TRUE(call.done());
        EXPECT_TRUE(isCancelledCall(call.error()));
        EXPECT_TRUE(logs.messages(logCategory).isEmpty()) << logs.allText().toStdString();
        service().releaseAnswers(operation.method, operation.path);
        setUpNetwork(configuration());
    }
}

TEST_F(HistoryClientTest, LogsEachSuccessWithItsPathCountAndCursor)
{
    addRecords(3);
    book().cursorForm = HistoryBook::CursorForm::QueryString;
    LogCapture logs;
    const std::optional<Cursor> next = fetch(std::nullopt, 2).nextCursor;
    ASSERT_TRUE(next);
    fetch(next, 2);
    runTask(client.deleteHistory({QStringLiteral("s1")}));
    runTask(client.clearHistory());
    const QStringList lines = logs.messages(logCategory);
    const QStringList expected = {
        QStringLiteral("History fetch success path=/agent-asr/history items=2 next=") + next->rawValue,
        QStringLiteral(
            "History fetch success path=/agent-asr/history?cursor=%232%20%E9%A1%B5/+&limit=2&order=desc items=1 next=-"),
        QStringLiteral("History delete success results=1"),
        QStringLiteral("History clear success deleted=2"),
    };
    ASSERT_EQ(lines.size(), expected.size()) << lines.join(u'\n').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral("] ") + expected[i])) << lines[i].toStdString();
}
