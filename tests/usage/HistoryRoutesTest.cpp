#include "services/TranscribeHistoryService.h"
#include "tests/services/RequestLayerFixture.h"
#include "tools/dev-service/DevResponse.h"
#include "tools/dev-service/HistoryBook.h"

#include "services/AppDomainKey.h"
#include "services/AppHttpServiceError.h"
#include "services/SharedCredentialStore.h"

#include "orv/OrvNetworkError.h"

#include <QJsonArray>

using devservice::DevHistoryRecord;
using devservice::HistoryBook;

namespace {

const QString userID = QStringLiteral("42");

HTTPAPIRequest request(const QString &path, OrvHTTPMethod method, QJsonObject body = {})
{
    return HTTPAPIRequest(AppDomainKey::asrApiKey, path, std::move(method), std::move(body),
                          AppJSONDecoderStrategy::useDefaultKeys);
}

QString historyQuery(const QString &query)
{
    return TranscribeHistoryService::historyPath + QLatin1Char('?') + query;
}

} // namespace

// The dev service's history routes hold the application to the service's request shapes.
class HistoryRoutesTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        session->signIn(service().state(), userID);
        for (const char *sessionID : {"s1", "s2", "s3"}) {
            DevHistoryRecord record;
            record.sessionID = QLatin1String(sessionID);
            service().state().history().add(userID, record);
        }
    }

    QStringList sessionsOf(const QJsonObject &page)
    {
        QStringList sessions;
        for (const QJsonValue &item : page.value("items").toArray())
            sessions.append(item.toObject().value("sessionID").toString());
        return sessions;
    }
};

TEST_F(HistoryRoutesTest, RefusesRequestsOfAnotherShape)
{
    struct Case
    {
        const char *name;
        HTTPAPIRequest request;
    };
    const QString deletePath = TranscribeHistoryService::deletePath;
    const Case cases[] = {
        {"a cursor the service did not hand out", request(historyQuery("cursor=bogus"), "GET")},
        {"a page size of 0", request(historyQuery("limit=0"), "GET")},
        {"a page size above the largest", request(historyQuery("limit=201"), "GET")},
        {"another order", request(historyQuery("order=newest"), "GET")},
        {"a delete with camelCase ids", request(deletePath, "POST", {{"sessionIDs", QJsonArray{"s1"}}})},
        {"a delete with numeric ids", request(deletePath, "POST", {{"session_ids", QJsonArray{1}}})},
        {"a clear with a member", request(TranscribeHistoryService::clearPath, "POST", {{"all", true}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expectError<AppHttpServiceError>(call(c.request)).serviceCode(), devservice::DevResponse::badRequestCode);
    }
    EXPECT_EQ(service().state().history().records(userID).size(), 3);
}

TEST_F(HistoryRoutesTest, PagesInEitherOrderForTheSignedInUserOnly)
{
    const QJsonObject oldest = testsupport::runTask(call(request(historyQuery("limit=2&order=asc"), "GET")));
    EXPECT_EQ(sessionsOf(oldest), (QStringList{"s1", "s2"}));
    const QJsonObject rest = testsupport::runTask(
        call(request(TranscribeHistoryService::historyPath, "GET",
                     {{"limit", 2}, {"order", "asc"}, {"cursor", oldest.value("nextCursor").toString()}})));
    EXPECT_EQ(sessionsOf(rest), (QStringList{"s3"}));
    EXPECT_TRUE(rest.value("nextCursor").isNull());

    SharedCredentialStore::replace(std::nullopt, std::nullopt);
    EXPECT_EQ(expectError<OrvNetworkError>(call(request(TranscribeHistoryService::historyPath, "GET"))).kind(),
              OrvNetworkError::Kind::StatusCode);
}
