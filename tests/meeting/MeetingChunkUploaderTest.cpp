#include "meeting/MeetingChunkUploader.h"

#include "services/StorageUploadError.h"
#include "tests/services/RequestLayerFixture.h"

#include <memory>

using devservice::DevResponse;
using testsupport::runTask;

// The uploader against the dev service's presign call and its presigned storage, signed in.
class MeetingChunkUploaderTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        session->signIn(service().state(), QStringLiteral("user-1"));
    }

    MeetingChunkUploader makeUploader(int startingSequence = 0)
    {
        return MeetingChunkUploader(storage, QStringLiteral("meeting"), QStringLiteral("session-1"), QStringLiteral(".pcm"),
                                    QStringLiteral("audio/pcm"), 16000, session->accessToken, startingSequence);
    }

    QList<QJsonObject> presignBodies()
    {
        QList<QJsonObject> bodies;
        for (const devservice::DevRequest &request : service().receivedRequests(presignPath))
            bodies.append(request.jsonBody());
        return bodies;
    }

    StorageUploadClient storage{RodaLogger(QStringLiteral("storage"))};
};

TEST_F(MeetingChunkUploaderTest, EachChunkBecomesAnObjectNamedByItsSequence)
{
    MeetingChunkUploader uploader = makeUploader();
    const QByteArray first(64000, '\x11');
    const QByteArray second(3200, '\x22');
    // Both start before either is awaited: the numbers follow the calls.
    QCoro::Task<MeetingChunkUploader::Uploaded> firstUpload = uploader.upload(first, 900);
    QCoro::Task<MeetingChunkUploader::Uploaded> secondUpload = uploader.upload(second, 600);
    EXPECT_EQ(uploader.sequence(), 2);
    const MeetingChunkUploader::Uploaded one = runTask(std::move(firstUpload));
    const MeetingChunkUploader::Uploaded two = runTask(std::move(secondUpload));

    EXPECT_EQ(one.objectPath, QStringLiteral("meeting/session-1/00001.pcm"));
    EXPECT_EQ(one.sequence, 1);
    EXPECT_EQ(one.duration, 2.0);
    EXPECT_EQ(two.objectPath, QStringLiteral("meeting/session-1/00002.pcm"));
    EXPECT_EQ(two.sequence, 2);
    EXPECT_EQ(two.duration, 0.1);
    ASSERT_TRUE(service().state().object(one.objectPath));
    EXPECT_EQ(service().state().object(one.objectPath)->data, first);
    EXPECT_EQ(service().state().object(one.objectPath)->contentType, "audio/pcm");
    ASSERT_TRUE(service().state().object(two.objectPath));
    EXPECT_EQ(service().state().object(two.objectPath)->data, second);

    const QList<QJsonObject> bodies = presignBodies();
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0],
              (QJsonObject{{"scope", "meeting"},
                           {"identifier", "00001"},
                           {"extension", ".pcm"},
                           {"filePrefix", "session-1"},
                           {"contentType", "audio/pcm"},
                           {"ttlSeconds", 900}}));
    EXPECT_EQ(bodies[1].value(QStringLiteral("ttlSeconds")).toInt(), 600);
}

TEST_F(MeetingChunkUploaderTest, TheIdentifierIsTheSequenceZeroPaddedToFiveDigits)
{
    struct Case
    {
        int startingSequence;
        const char *identifier;
    };
    for (const Case &c : {Case{41, "00042"}, Case{9998, "09999"}, Case{99999, "100000"}}) {
        SCOPED_TRACE(c.startingSequence);
        MeetingChunkUploader uploader = makeUploader(c.startingSequence);
        const MeetingChunkUploader::Uploaded uploaded = runTask(uploader.upload(QByteArray(2, '\0'), 900));
        EXPECT_EQ(presignBodies().last().value(QStringLiteral("identifier")).toString(), QLatin1String(c.identifier));
        EXPECT_EQ(uploaded.sequence, c.startingSequence + 1);
        EXPECT_EQ(uploaded.objectPath, QStringLiteral("meeting/session-1/%1.pcm").arg(QLatin1String(c.identifier)));
    }
}

TEST_F(MeetingChunkUploaderTest, AFailedPresignIsThrownAndItsNumberIsNotReused)
{
    MeetingChunkUploader uploader = makeUploader();
    service().scriptNext("POST", presignPath, DevResponse::businessError(650001, QStringLiteral("quota used up")));
    const StorageUploadError error = expectError<StorageUploadError>(uploader.upload(QByteArray(3200, '\1'), 900));
    EXPECT_EQ(error.code(), 650001);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("quota used up"));
    EXPECT_EQ(uploader.sequence(), 1);

    const MeetingChunkUploader::Uploaded next = runTask(uploader.upload(QByteArray(3200, '\2'), 900));
    EXPECT_EQ(next.sequence, 2);
    EXPECT_EQ(next.objectPath, QStringLiteral("meeting/session-1/00002.pcm"));
}

TEST_F(MeetingChunkUploaderTest, AnUploadOutlivesItsUploader)
{
    auto uploader = std::make_unique<MeetingChunkUploader>(makeUploader());
    QCoro::Task<MeetingChunkUploader::Uploaded> upload = uploader->upload(QByteArray(320, '\3'), 900);
    uploader.reset();
    const MeetingChunkUploader::Uploaded uploaded = runTask(std::move(upload));
    EXPECT_EQ(uploaded.sequence, 1);
    EXPECT_TRUE(service().state().object(uploaded.objectPath));
}
