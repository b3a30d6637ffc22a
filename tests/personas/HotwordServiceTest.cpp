#include "personas/UserPreferenceService.h"
#include "tests/personas/PreferenceFixture.h"
#include "tests/support/LogCapture.h"

#include "services/AppHttpServiceError.h"

#include "orv/OrvNetworkError.h"

#include <QJsonArray>

using devservice::DevResponse;
using devservice::HotwordBook;
using testsupport::runTask;

namespace {

const QString listPath = UserPreferenceService::hotwordsPath;

} // namespace

class HotwordServiceTest : public PreferenceTest
{
protected:
    void SetUp() override
    {
        PreferenceTest::SetUp();
        signIn(userID);
    }

    HotwordBook &book() { return service().state().hotwords(); }

    // The answer of the list route when it sends `data`.
    HotwordListSnapshot listAnswering(const QJsonObject &data)
    {
        service().scriptNext("GET", listPath, DevResponse::envelope(data));
        return runTask(client.fetchHotwords(UserAuthSession()));
    }

    const QString userID = QStringLiteral("42");
    UserPreferenceService client{RodaLogger(QStringLiteral("userprefs.api"))};
};

// The same exchanges read alike whichever spelling the service answers in.
TEST_F(HotwordServiceTest, ReadsTheServicesAnswersInBothSpellings)
{
    for (const bool snakeCase : {false, true}) {
        SCOPED_TRACE(snakeCase ? "snake_case" : "camelCase");
        book().setSnakeCase(snakeCase);
        const QString prefix = snakeCase ? QStringLiteral("s-") : QStringLiteral("c-");
        const QString alpha = prefix + QStringLiteral("Alpha");
        const QString beta = prefix + QStringLiteral("Beta");
        const qint64 before = book().words(userID).size();

        const HotwordBatchMutationResponse added = runTask(client.addHotwords({alpha, beta, alpha.toUpper()}, UserAuthSession()));
        EXPECT_EQ(added, (HotwordBatchMutationResponse{before + 2, HotwordBook::limit, 2, 1}));

        const HotwordListSnapshot list = runTask(client.fetchHotwords(UserAuthSession()));
        ASSERT_EQ(list.items.size(), before + 2);
        const devservice::DevHotword stored = book().words(userID).constLast();
        EXPECT_EQ(list.items.constLast(), (HotwordItem{stored.id, beta, stored.updatedAt}));
        EXPECT_EQ(list.usedCount, before + 2);
        EXPECT_EQ(list.maxCount, HotwordBook::limit);

        const HotwordSingleMutationResponse changed = runTask(
            client.updateHotword(stored.id, prefix + QStringLiteral("Gamma"), UserAuthSession()));
        ASSERT_TRUE(changed.item);
        EXPECT_EQ(changed.item->id, stored.id);
        EXPECT_EQ(changed.item->text, prefix + QStringLiteral("Gamma"));
        EXPECT_EQ(changed.item->updatedAt, book().words(userID).constLast().updatedAt);
        EXPECT_EQ(changed.usedCount, before + 2);

        const HotwordDeleteResponse deleted = runTask(client.deleteHotword(stored.id, UserAuthSession()));
        EXPECT_EQ(deleted, (HotwordDeleteResponse{before + 1, HotwordBook::limit}));
    }
}

TEST_F(HotwordServiceTest, DecodesTheListByItsRules)
{
    const QJsonObject item{{QStringLiteral("id"), QStringLiteral("a")}, {QStringLiteral("text"), QStringLiteral("x")}};
    struct Case
    {
        const char *name;
        QJsonObject data;
        std::optional<HotwordListSnapshot> expected; // nothing: the fetch fails to decode
    };
    const Case cases[] = {
        {"null camelCase falls back to snake_case",
         {{QStringLiteral("usedCount"), QJsonValue::Null}, {QStringLiteral("used_count"), 5}, {QStringLiteral("maxCount"), 9}},
         HotwordListSnapshot{5, 9, {}}},
        {"camelCase wins",
         {{QStringLiteral("usedCount"), 1}, {QStringLiteral("used_count"), 5}, {QStringLiteral("max_count"), 9}},
         HotwordListSnapshot{1, 9, {}}},
        {"an item without update time",
         {{QStringLiteral("usedCount"), 1}, {QStringLiteral("maxCount"), 9}, {QStringLiteral("items"), QJsonArray{item}}},
         HotwordListSnapshot{1, 9, {HotwordItem{QStringLiteral("a"), QStringLiteral("x"), std::nullopt}}}},
        {"snake_case update time",
         {{QStringLiteral("usedCount"), 1},
          {QStringLiteral("maxCount"), 9},
          {QStringLiteral("items"),
           QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("a")},
                                  {QStringLiteral("text"), QStringLiteral("x")},
                                  {QStringLiteral("updated_at"), 1.5}}}}},
         HotwordListSnapshot{1, 9, {HotwordItem{QStringLiteral("a"), QStringLiteral("x"), 1.5}}}},
        {"no used count", {{QStringLiteral("maxCount"), 9}}, std::nullopt},
        {"an ill-typed camelCase count does not fall back",
         {{QStringLiteral("usedCount"), QStringLiteral("5")}, {QStringLiteral("used_count"), 5}, {QStringLiteral("maxCount"), 9}},
         std::nullopt},
        {"an id that is a number",
         {{QStringLiteral("usedCount"), 1},
          {QStringLiteral("maxCount"), 9},
          {QStringLiteral("items"),
           QJsonArray{QJsonObject{{QStringLiteral("id"), 7}, {QStringLiteral("text"), QStringLiteral("x")}}}}},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            EXPECT_EQ(listAnswering(c.data), *c.expected);
            continue;
        }
        service().scriptNext("GET", listPath, DevResponse::envelope(c.data));
        EXPECT_EQ(expectError<OrvNetworkError>(client.fetchHotwords(UserAuthSession())).kind(),
                  OrvNetworkError::Kind::DecodingFailed);
    }
}

TEST_F(HotwordServiceTest, DecodesTheChangeAndBatchAnswersByTheirRules)
{
    const QString path = UserPreferenceService::hotwordPath(QStringLiteral("x"));
    service().scriptNext("PUT", path,
                         DevResponse::envelope(QJsonObject{{QStringLiteral("usedCount"), 1}, {QStringLiteral("maxCount"), 9}}));
    EXPECT_EQ(runTask(client.updateHotword(QStringLiteral("x"), QStringLiteral("y"), UserAuthSession())),
              (HotwordSingleMutationResponse{1, 9, std::nullopt}));

    const QJsonObject withoutFailedCount{
        {QStringLiteral("usedCount"), 1}, {QStringLiteral("maxCount"), 9}, {QStringLiteral("addedCount"), 1}};
    service().scriptNext("POST", listPath, DevResponse::envelope(withoutFailedCount));
    EXPECT_EQ(expectError<OrvNetworkError>(client.addHotwords({QStringLiteral("y")}, UserAuthSession())).kind(),
              OrvNetworkError::Kind::DecodingFailed);
}

// However the id is written, it reaches the change and deletion routes as the one id it is.
TEST_F(HotwordServiceTest, SendsTheIdAsOneEscapedPathSegment)
{
    const QStringList ids = {QStringLiteral("a/b"), QStringLiteral("../x"), QStringLiteral("a%2Fb"), QStringLiteral("词 x?#&=")};
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(book().add(userID, QStringLiteral("word ") + id, id));

        const HotwordSingleMutationResponse changed = runTask(
            client.updateHotword(id, QStringLiteral("changed ") + id, UserAuthSession()));
        ASSERT_TRUE(changed.item);
        EXPECT_EQ(changed.item->id, id);
        EXPECT_EQ(service().receivedRequests().back().pathParameters.value(QStringLiteral("id")), id);
        EXPECT_EQ(book().words(userID).constLast().text, QStringLiteral("changed ") + id);

        runTask(client.deleteHotword(id, UserAuthSession()));
        EXPECT_EQ(service().receivedRequests().back().pathParameters.value(QStringLiteral("id")), id);
        EXPECT_TRUE(book().words(userID).isEmpty());
    }
    EXPECT_EQ(UserPreferenceService::hotwordPath(QStringLiteral("a/b")), listPath + QStringLiteral("/a%2Fb"));
}

// An empty id and the dot segments would name another route however they are escaped.
TEST_F(HotwordServiceTest, RefusesIdsThatCannotBeAPathSegment)
{
    const size_t before = service().receivedRequests().size();
    for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(expectError<AppHttpServiceError>(client.updateHotword(id, QStringLiteral("x"), UserAuthSession())).kind(),
                  AppHttpServiceError::Kind::RequestFailed);
        EXPECT_EQ(expectError<AppHttpServiceError>(client.deleteHotword(id, UserAuthSession())).kind(),
                  AppHttpServiceError::Kind::RequestFailed);
    }
    EXPECT_EQ(service().receivedRequests().size(), before);
}

TEST_F(HotwordServiceTest, SendsTextsUnchangedAndAnEmptyBatchAsAnEmptyList)
{
    const QStringList texts = {QStringLiteral("  spaced  "), QStringLiteral("spaced"), QString()};
    runTask(client.addHotwords(texts, UserAuthSession()));
    EXPECT_EQ(service().receivedRequests(listPath).last().jsonBody(),
              (QJsonObject{{QStringLiteral("items"), QJsonArray::fromStringList(texts)}}));

    const HotwordBatchMutationResponse answer = runTask(client.addHotwords({}, UserAuthSession()));
    const devservice::DevRequest sent = service().receivedRequests(listPath).last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.jsonBody(), (QJsonObject{{QStringLiteral("items"), QJsonArray()}}));
    EXPECT_EQ(answer.addedCount, 0);
    EXPECT_EQ(answer.failedCount, 0);
}

TEST_F(HotwordServiceTest, PassesTheServicesRefusalsOnUnchanged)
{
    const AppHttpServiceError unknown = expectError<AppHttpServiceError>(
        client.deleteHotword(QStringLiteral("hw-404"), UserAuthSession()));
    EXPECT_EQ(unknown.kind(), AppHttpServiceError::Kind::ServiceError);
    EXPECT_EQ(unknown.serviceCode(), HotwordBook::unknownHotwordCode);
    EXPECT_EQ(unknown.message(), QStringLiteral("no hotword hw-404"));

    const QString refused = QStringLiteral("含") + QString::fromUtf8(HotwordBook::sensitiveMarker);
    const AppHttpServiceError sensitive = expectError<AppHttpServiceError>(client.addHotwords({refused}, UserAuthSession()));
    EXPECT_EQ(sensitive.serviceCode(), HotwordBook::sensitiveContentCode);
    EXPECT_EQ(sensitive.message(), QString::fromUtf8(HotwordBook::sensitiveContentMessage));
    EXPECT_TRUE(book().words(userID).isEmpty());
}

TEST_F(HotwordServiceTest, LogsEachCallAtDebugLevel)
{
    ASSERT_TRUE(book().add(userID, QStringLiteral("word"), QStringLiteral("a/b")));
    LogCapture logs;
    runTask(client.fetchHotwords(UserAuthSession()));
    runTask(client.addHotwords({QStringLiteral("x"), QStringLiteral("y")}, UserAuthSession()));
    runTask(client.updateHotword(QStringLiteral("a/b"), QStringLiteral("z"), UserAuthSession()));
    runTask(client.deleteHotword(QStringLiteral("a/b"), UserAuthSession()));

    QStringList lines;
    for (const LogCapture::Entry &entry : logs.entries()) {
        if (entry.category == QStringLiteral("com.kesto.agent.userprefs.api")) {
            EXPECT_EQ(entry.type, QtDebugMsg);
            lines.append(entry.message.section(QStringLiteral("] "), 1));
        }
    }
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Fetching user hotwords"), QStringLiteral("Adding user hotwords count=2"),
                           QStringLiteral("Updating user hotword id=a/b"), QStringLiteral("Deleting user hotword id=a/b")}));
}
