#include "update/AppVersionService.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/update/ReleaseFixture.h"
#include "update/AppVersionServiceError.h"

#include "core/BundleInfo.h"

#include <QJsonDocument>

using devservice::DevResponse;
using devservice::ReleaseFeed;

class AppVersionServiceTest : public RequestLayerTest
{
protected:
    std::optional<AppReleaseInfo> fetch(const QString &channel = QStringLiteral("stable"))
    {
        return testsupport::runTask(versionService.fetchLatestRelease(QStringLiteral("linux"), channel));
    }
    // Answers the next check with this release record.
    void answerWith(const char *record)
    {
        service().scriptNext("GET", AppVersionService::versionPath,
                             DevResponse::envelope(QJsonDocument::fromJson(record).object()));
    }

    AppVersionService versionService;
};

TEST_F(AppVersionServiceTest, ThePublishedReleaseComesWithItsDownloadAndSignature)
{
    ReleaseFeed::Release release;
    release.version = QStringLiteral("1.4.0");
    release.build = QStringLiteral("212");
    release.forceUpdate = true;
    release.description = QStringLiteral("Faster start");
    release.notes = {QStringLiteral("one"), QStringLiteral("two")};
    release.tarball = "tarball";
    release.signature = QByteArray(64, 'S');
    release.publishedAt = QStringLiteral("2025-01-02T03:04:05.678Z");
    service().state().releases().publish(QStringLiteral("stable"), release);

    const std::optional<AppReleaseInfo> info = fetch();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->promptIdentifier(), QStringLiteral("1.4.0#212"));
    EXPECT_TRUE(info->forceUpdate);
    EXPECT_EQ(info->description, QStringLiteral("Faster start"));
    EXPECT_EQ(info->notes, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(info->checksum, releasefixture::sha256Hex("tarball"));
    EXPECT_EQ(info->sizeBytes, 7);
    EXPECT_EQ(info->signature(), QByteArray(64, 'S'));
    EXPECT_EQ(info->publishedAt, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 678), Qt::UTC));
    EXPECT_EQ(info->downloadURL, url(ReleaseFeed::downloadsPath + QStringLiteral("stable/vendral-1.4.0-212.tar.gz")));

    const QList<devservice::DevRequest> requests = service().receivedRequests(AppVersionService::versionPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].query.queryItemValue(QStringLiteral("platform")), QStringLiteral("linux"));
    EXPECT_EQ(requests[0].query.queryItemValue(QStringLiteral("channel")), QStringLiteral("stable"));
    EXPECT_EQ(requests[0].query.queryItemValue(QStringLiteral("version")), appVersion());
}

TEST_F(AppVersionServiceTest, AChannelOrAPlatformWithoutAReleaseIsNoReleaseAndNoError)
{
    ReleaseFeed::Release release;
    release.version = QStringLiteral("1.0.0");
    release.build = QStringLiteral("1");
    service().state().releases().publish(QStringLiteral("beta"), release);
    EXPECT_EQ(fetch(QStringLiteral("stable")), std::nullopt);
    EXPECT_TRUE(fetch(QStringLiteral("beta")));
    // The feed's releases are Linux programs.
    EXPECT_EQ(testsupport::runTask(versionService.fetchLatestRelease(QStringLiteral("macos"), QStringLiteral("beta"))),
              std::nullopt);
}

TEST_F(AppVersionServiceTest, RecordsDecodeLeniently)
{
    answerWith(
        R"({"version": "1.0", "build": "2", "download_url": "  https://dl.example/v.tar.gz\n", "published_at": "2025-01-02T03:04:05Z"})");
    std::optional<AppReleaseInfo> info = fetch();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rawDownloadURL, QStringLiteral("https://dl.example/v.tar.gz"));
    EXPECT_EQ(info->downloadURL, QUrl(QStringLiteral("https://dl.example/v.tar.gz")));
    EXPECT_FALSE(info->forceUpdate);
    EXPECT_TRUE(info->notes.isEmpty());
    EXPECT_EQ(info->publishedAt, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));

    answerWith(R"({"version": "1.0", "build": "2", "download_url": " \n", "force_update": null, "published_at": "2025-01-02"})");
    info = fetch();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rawDownloadURL, std::nullopt);
    EXPECT_EQ(info->downloadURL, std::nullopt);
    EXPECT_EQ(info->publishedAt, std::nullopt);

    answerWith(R"({"version": "1.0", "build": "2", "download_url": "https://dl.example/a b.tar.gz", "published_at": ""})");
    info = fetch();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rawDownloadURL, QStringLiteral("https://dl.example/a b.tar.gz"));
    EXPECT_EQ(info->downloadURL, std::nullopt);
}

TEST_F(AppVersionServiceTest, FailuresBecomeTheReleaseError)
{
    struct Case
    {
        const char *name;
        DevResponse answer;
        AppVersionServiceError::Kind kind;
        QString message;
    };
    const Case cases[] = {
        {"a size sent as text",
         DevResponse::envelope(QJsonDocument::fromJson(R"({"version": "1", "build": "2", "size_bytes": "9"})").object()),
         AppVersionServiceError::Kind::InvalidPayload,
         {}},
        {"no build",
         DevResponse::envelope(QJsonDocument::fromJson(R"({"version": "1"})").object()),
         AppVersionServiceError::Kind::InvalidPayload,
         {}},
        {"no data", DevResponse::envelope(QJsonValue::Null), AppVersionServiceError::Kind::InvalidPayload, {}},
        {"a business error", DevResponse::businessError(500100, QStringLiteral("feed offline")),
         AppVersionServiceError::Kind::RequestFailed, QStringLiteral("feed offline")},
        // (A status the request layer does not retry: 5xx answers are tried again first.)
        {"an HTTP error", DevResponse::raw("oops", "text/plain", 403), AppVersionServiceError::Kind::RequestFailed, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().scriptNext("GET", AppVersionService::versionPath, c.answer);
        const AppVersionServiceError error = expectError<AppVersionServiceError>(
            versionService.fetchLatestRelease(QStringLiteral("linux"), QStringLiteral("stable")));
        EXPECT_EQ(error.kind(), c.kind);
        if (!c.message.isEmpty())
            EXPECT_EQ(error.localizedDescription(), c.message);
        else
            EXPECT_FALSE(error.localizedDescription().isEmpty());
    }
}
