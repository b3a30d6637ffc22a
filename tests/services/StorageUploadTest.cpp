#include "services/StorageUploadClient.h"
#include "services/StorageUploadError.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/LogCapture.h"

#include "orv/OrvNetworkError.h"

#include "async/CancellationToken.h"

#include <QDateTime>
#include <QUrlQuery>

using devservice::DevResponse;

namespace {

const QString logCategory = QStringLiteral("com.kesto.agent.storage");

// Checks that `expiry` lies `ttl` seconds after some moment between `before` and `after`, the
// clock read before and after the call that set it, allowing for the expiry to be cut to whole
// seconds: only the order of the readings counts, never how long the call took.
void expectExpiryAfter(const QDateTime &expiry, qint64 ttl, const QDateTime &before, const QDateTime &after)
{
    const QDateTime earliest = QDateTime::fromSecsSinceEpoch(before.toSecsSinceEpoch(), Qt::UTC).addSecs(ttl);
    const QDateTime latest = after.addSecs(ttl);
    EXPECT_TRUE(earliest <= expiry && expiry <= latest)
        << qPrintable(expiry.toString(Qt::ISODateWithMs)) << " is not within " << qPrintable(earliest.toString(Qt::ISODateWithMs))
        << " .. " << qPrintable(latest.toString(Qt::ISODateWithMs));
}

} // namespace

class StorageUploadTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        session->signIn(service().state(), QStringLiteral("user-1"));
    }

    QCoro::Task<StorageUploadCredentials> presign(std::optional<QString> identifier = QStringLiteral("id-1"), double ttl = 900,
                                                  std::optional<QString> prefix = QStringLiteral("audio"))
    {
        return client.presign(QStringLiteral("batch"), std::move(identifier), QStringLiteral(".wav"), std::move(prefix),
                              QStringLiteral("audio/wav"), ttl);
    }
    void scriptPresign(const QJsonObject &data) { service().scriptNext("POST", presignPath, DevResponse::envelope(data)); }
    QJsonObject lastPresignBody() { return service().receivedRequests(presignPath).last().jsonBody(); }

    StorageUploadClient client{RodaLogger(QStringLiteral("storage"))};
};

TEST_F(StorageUploadTest, TheBytesGoToThePresignedURLWithOnlyItsHeaders)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const StorageUploadCredentials credentials = testsupport::runTask(presign());
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(credentials.method, QStringLiteral("PUT"));
    EXPECT_EQ(credentials.objectPath, QStringLiteral("batch/audio/id-1.wav"));
    EXPECT_EQ(credentials.headers, (QMap<QString, QString>{{QStringLiteral("Content-Type"), QStringLiteral("audio/wav")}}));
    expectExpiryAfter(credentials.expireAt, 900, before, after);
    EXPECT_EQ(lastPresignBody(),
              (QJsonObject{{QStringLiteral("scope"), QStringLiteral("batch")},
                           {QStringLiteral("identifier"), QStringLiteral("id-1")},
                           {QStringLiteral("extension"), QStringLiteral(".wav")},
                           {QStringLiteral("filePrefix"), QStringLiteral("audio")},
                           {QStringLiteral("contentType"), QStringLiteral("audio/wav")},
                           {QStringLiteral("ttlSeconds"), 900}}));

    const QByteArray audio("RIFF\0\0\0\0WAVEdata", 16);
    testsupport::runTask(client.upload(audio, credentials));

    const auto stored = service().state().object(credentials.objectPath);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->data, audio);
    const QString presignedURL = credentials.url.toString(QUrl::FullyEncoded);
    const devservice::DevRequest upload = service().receivedRequests(credentials.url.path()).last();
    EXPECT_EQ(upload.method, "PUT");
    EXPECT_EQ(service().baseUrl().toString() + upload.path + QLatin1Char('?') + upload.query.query(QUrl::FullyEncoded),
              presignedURL)
        << "the URL is used byte for byte";
    for (const char *header : {"Authorization", "X-Auth-Sign", "X-Auth-TimeStamp", "X-Auth-Appid", "X-Request-ID",
                               "X-Agent-UserId", "X-TM", "X-Version", "X-Orv-Requires-Common-Headers", "X-Orv-Domain-Key"})
        EXPECT_FALSE(upload.hasHeader(header)) << header;
    EXPECT_NE(upload.header("User-Agent"), "vendral_app/1.0");
    EXPECT_EQ(upload.header("Content-Type"), "audio/wav");
}

TEST_F(StorageUploadTest, TheTimeToLiveIsRoundedAndLoggedCut)
{
    struct Case
    {
        double ttl;
        int sent;
        const char *logged;
    };
    LogCapture log;
    for (const Case &c :
         {Case{900, 900, "900"}, Case{0, 900, "0"}, Case{-5, 900, "-5"}, Case{899.5, 900, "899"}, Case{899.4, 899, "899"}}) {
        SCOPED_TRACE(c.ttl);
        testsupport::runTask(presign(std::nullopt, c.ttl, std::nullopt));
        EXPECT_EQ(lastPresignBody().value(QStringLiteral("ttlSeconds")).toInt(), c.sent);
        EXPECT_FALSE(lastPresignBody().contains(QStringLiteral("identifier")));
        EXPECT_FALSE(lastPresignBody().contains(QStringLiteral("filePrefix")));
        EXPECT_TRUE(
            log.messages(logCategory)
                .last()
                .endsWith(QStringLiteral("Storage presign request scope=batch identifier=- ttl=") + QLatin1String(c.logged)))
            << log.messages(logCategory).last().toStdString();
    }
}

TEST_F(StorageUploadTest, TheExpiryIsADateOrSecondsOrTheTimeToLiveFromNow)
{
    struct Case
    {
        const char *expireAt;
        std::optional<QDateTime> expected; // none: 900 s after the call
    };
    const QDateTime moment(QDate(2025, 6, 1), QTime(8, 30), Qt::UTC);
    for (const Case &c : {Case{"2025-06-01T08:30:00Z", moment}, Case{"1748766600", moment}, Case{"soon", std::nullopt},
                          Case{"2025-06-01T08:30:00", std::nullopt}}) {
        SCOPED_TRACE(c.expireAt);
        // snake_case keys are accepted too, and missing headers are no headers.
        scriptPresign({{QStringLiteral("method"), QStringLiteral("PUT")},
                       {QStringLiteral("url"), QStringLiteral("https://storage.example/o?sig=1")},
                       {QStringLiteral("object_path"), QStringLiteral("batch/o.wav")},
                       {QStringLiteral("expire_at"), QLatin1String(c.expireAt)}});
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const StorageUploadCredentials credentials = testsupport::runTask(presign());
        const QDateTime after = QDateTime::currentDateTimeUtc();
        EXPECT_EQ(credentials.objectPath, QStringLiteral("batch/o.wav"));
        EXPECT_TRUE(credentials.headers.isEmpty());
        if (c.expected)
            EXPECT_EQ(credentials.expireAt, *c.expected);
        else
            expectExpiryAfter(credentials.expireAt, 900, before, after);
    }
}

TEST_F(StorageUploadTest, PresignFailuresBecomeStorageUploadErrors)
{
    struct Case
    {
        const char *name;
        DevResponse answer;
        qint64 code;
        QString description;
        QString logged;
    };
    const QList<Case> cases = {
        {"service error with a message", DevResponse::businessError(650001, QStringLiteral("quota used up")), 650001,
         QStringLiteral("quota used up"), QStringLiteral("Storage presign failed code=650001 msg=quota used up")},
        {"service error without a message", DevResponse::businessError(650002, QString()), 650002,
         QStringLiteral("Storage presign failed"), QStringLiteral("Storage presign failed code=650002 msg=-")},
        {"no data", DevResponse::json(QJsonObject{{QStringLiteral("code"), 0}}), -2, QStringLiteral("Missing response data"),
         QStringLiteral("Storage presign missing data payload")},
        {"HTTP status", DevResponse::json(QJsonObject(), 403), 403, QStringLiteral("Presign failed with status 403"),
         QStringLiteral("Storage presign failed status=403")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        service().scriptNext("POST", presignPath, c.answer);
        const auto error = expectError<StorageUploadError>(presign());
        EXPECT_EQ(error.domain(), QStringLiteral("StorageUploadClient"));
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.localizedDescription(), c.description);
        EXPECT_TRUE(log.messages(logCategory).last().endsWith(c.logged)) << log.messages(logCategory).last().toStdString();
    }

    LogCapture log;
    scriptPresign({{QStringLiteral("method"), QStringLiteral("PUT")}});
    const auto undecodable = expectError<StorageUploadError>(presign());
    EXPECT_EQ(undecodable.code(), -1);
    EXPECT_TRUE(log.messages(logCategory).last().contains(QStringLiteral("Storage presign failed: ")));
}

TEST_F(StorageUploadTest, UploadFailuresAreLoggedOnceAndCarryTheStatus)
{
    StorageUploadCredentials credentials = testsupport::runTask(presign());
    struct Case
    {
        const char *name;
        std::function<void(StorageUploadCredentials &)> change;
        qint64 status;
    };
    const QList<Case> cases = {
        {"a tampered signature",
         [](StorageUploadCredentials &c) {
             QUrlQuery query(c.url);
             query.removeQueryItem(QStringLiteral("signature"));
             query.addQueryItem(QStringLiteral("signature"), QStringLiteral("forged"));
             c.url.setQuery(query);
         },
         403},
        {"the method the credentials name", [](StorageUploadCredentials &c) { c.method = QStringLiteral("POST"); }, 405},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StorageUploadCredentials changed = credentials;
        c.change(changed);
        const qsizetype before = service().receivedRequests(credentials.url.path()).size();
        LogCapture log;
        const auto error = expectError<StorageUploadError>(client.upload("bytes", changed));
        EXPECT_EQ(error.code(), c.status);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Upload failed with status ") + QString::number(c.status));
        const QString logged = QStringLiteral("Storage upload failed status=") + QString::number(c.status);
        EXPECT_EQ(log.messages(logCategory).filter(logged).size(), 1);
        EXPECT_EQ(service().receivedRequests(credentials.url.path()).size() - before, 1) << "a refusal is not repeated";
    }
    EXPECT_FALSE(service().state().object(credentials.objectPath));
}

TEST_F(StorageUploadTest, AServerErrorOfTheStorageIsSentAgainAndNotLogged)
{
    const StorageUploadCredentials credentials = testsupport::runTask(presign());
    service().scriptNext("PUT", credentials.url.path(), DevResponse::raw("busy", "text/plain", 503));
    LogCapture log;
    testsupport::runTask(client.upload("bytes", credentials));

    EXPECT_EQ(service().receivedRequests(credentials.url.path()).size(), 2);
    ASSERT_TRUE(service().state().object(credentials.objectPath));
    EXPECT_EQ(service().state().object(credentials.objectPath)->data, "bytes");
    EXPECT_TRUE(log.messages(logCategory).filter(QStringLiteral("failed")).isEmpty());
}

namespace {

template<typename T>
QCoro::Task<void> recordOutcome(QCoro::Task<T> call, std::optional<std::exception_ptr> *outcome)
{
    try {
        co_await std::move(call);
        *outcome = std::exception_ptr();
    } catch (...) {
        *outcome = std::current_exception();
    }
}

} // namespace

// A call given up by its owner is not turned into a storage failure: it ends with the library's
// cancellation, unchanged, and nothing is logged for it.
TEST_F(StorageUploadTest, ACancelledCallEndsAsACancellationAndIsNotLogged)
{
    const StorageUploadCredentials credentials = testsupport::runTask(presign());
    // No answer comes while the test runs: each call is cancelled once the service has it.
    service().setDelay("POST", presignPath, std::chrono::minutes(10));
    service().setDelay("PUT", credentials.url.path(), std::chrono::minutes(10));
    struct Case
    {
        const char *name;
        QString path;
        std::function<QCoro::Task<void>(async::CancellationToken, std::optional<std::exception_ptr> *)> start;
    };
    const QList<Case> cases = {
        {"presign", presignPath,
         [this](async::CancellationToken token, std::optional<std::exception_ptr> *outcome) {
             return recordOutcome(client.presign(QStringLiteral("batch"), QStringLiteral("id-2"), QStringLiteral(".wav"),
                                                 std::nullopt, QStringLiteral("audio/wav"), 900, std::move(token)),
                                  outcome);
         }},
        {"upload", credentials.url.path(),
         [this, credentials](async::CancellationToken token, std::optional<std::exception_ptr> *outcome) {
             return recordOutcome(client.upload("bytes", credentials, std::move(token)), outcome);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        async::CancellationSource source;
        std::optional<std::exception_ptr> outcome;
        const qsizetype before = service().receivedRequests(c.path).size();
        c.start(source.token(), &outcome);
        ASSERT_TRUE(testsupport::waitFor([&] { return service().receivedRequests(c.path).size() > before; }));
        source.cancel();
        ASSERT_TRUE(testsupport::waitFor([&] { return outcome.has_value(); }));
        ASSERT_TRUE(*outcome) << "the call succeeded";
        try {
            std::rethrow_exception(*outcome);
        } catch (const OrvNetworkError &error) {
            EXPECT_TRUE(error.isCancellation());
        } catch (...) {
            ADD_FAILURE() << "not the library's cancellation";
        }
        EXPECT_TRUE(log.messages(logCategory).filter(QStringLiteral("failed")).isEmpty());
    }
}
