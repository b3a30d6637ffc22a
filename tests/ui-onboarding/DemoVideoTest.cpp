#include "ui/onboarding/DemoVideoCard.h"

#include "tests/support/WaitLimit.h"

#include "ui/onboarding/EdgeToEdgeLoopingVideo.h"
#include "ui/onboarding/OnboardingAssets.h"
#include "ui/onboarding/clip-decoder/VideoFrameImage.h"

#include <QFileInfo>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using PixelFormat = QVideoFrameFormat::PixelFormat;

// A 4x4 frame of one colour, given as its Y, U and V samples.
QVideoFrame yuvFrame(PixelFormat pixelFormat, QVideoFrameFormat::ColorSpace space, QVideoFrameFormat::ColorRange range, int y,
                     int u, int v)
{
    QVideoFrameFormat format(QSize(4, 4), pixelFormat);
    format.setColorSpace(space);
    format.setColorRange(range);
    QVideoFrame frame(format);
    frame.map(QVideoFrame::WriteOnly);
    for (int row = 0; row < 4; ++row)
        std::fill_n(frame.bits(0) + row * frame.bytesPerLine(0), 4, uchar(y));
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            if (pixelFormat == PixelFormat::Format_NV12) {
                uchar *pair = frame.bits(1) + row * frame.bytesPerLine(1) + column * 2;
                pair[0] = uchar(u);
                pair[1] = uchar(v);
            } else {
                frame.bits(1)[row * frame.bytesPerLine(1) + column] = uchar(pixelFormat == PixelFormat::Format_YV12 ? v : u);
                frame.bits(2)[row * frame.bytesPerLine(2) + column] = uchar(pixelFormat == PixelFormat::Format_YV12 ? u : v);
            }
        }
    }
    frame.unmap();
    return frame;
}

} // namespace

// The frames are converted on the processor; the samples are the usual ones of each colour in
// each matrix and range, and every pixel of the frame comes out that colour.
TEST(DemoVideoTest, DecodedFramesBecomeTheirColoursWithoutTheGraphicsCard)
{
    using CS = QVideoFrameFormat::ColorSpace;
    using CR = QVideoFrameFormat::ColorRange;
    struct Example
    {
        const char *name;
        PixelFormat format;
        CS space;
        CR range;
        int y, u, v;
        QColor expected;
    };
    const Example examples[] = {
        {"red, BT.601 video range", PixelFormat::Format_YUV420P, CS::ColorSpace_BT601, CR::ColorRange_Video, 82, 90, 240,
         Qt::red},
        {"red, BT.709 video range", PixelFormat::Format_YUV420P, CS::ColorSpace_BT709, CR::ColorRange_Video, 63, 102, 240,
         Qt::red},
        {"white, video range", PixelFormat::Format_NV12, CS::ColorSpace_BT601, CR::ColorRange_Video, 235, 128, 128, Qt::white},
        {"black, video range", PixelFormat::Format_NV12, CS::ColorSpace_BT601, CR::ColorRange_Video, 16, 128, 128, Qt::black},
        {"blue, BT.601 full range", PixelFormat::Format_NV12, CS::ColorSpace_BT601, CR::ColorRange_Full, 29, 255, 107, Qt::blue},
        {"blue, planes swapped", PixelFormat::Format_YV12, CS::ColorSpace_BT601, CR::ColorRange_Full, 29, 255, 107, Qt::blue},
    };
    for (const Example &example : examples) {
        SCOPED_TRACE(example.name);
        const QImage image = imageFromVideoFrame(
            yuvFrame(example.format, example.space, example.range, example.y, example.u, example.v));
        ASSERT_EQ(image.size(), QSize(4, 4));
        for (const QPoint &pixel : {QPoint(0, 0), QPoint(3, 0), QPoint(0, 3), QPoint(3, 3)}) {
            const QColor seen = image.pixelColor(pixel);
            EXPECT_LE(std::abs(seen.red() - example.expected.red()), 2) << seen.name().toStdString();
            EXPECT_LE(std::abs(seen.green() - example.expected.green()), 2) << seen.name().toStdString();
            EXPECT_LE(std::abs(seen.blue() - example.expected.blue()), 2) << seen.name().toStdString();
        }
    }

    // An RGB frame is taken as it is; a format it cannot convert gives no picture.
    QVideoFrame rgb(QVideoFrameFormat(QSize(2, 2), PixelFormat::Format_BGRX8888));
    rgb.map(QVideoFrame::WriteOnly);
    std::fill_n(reinterpret_cast<quint32 *>(rgb.bits(0)), rgb.bytesPerLine(0) / 4 * 2, 0xff336699u);
    rgb.unmap();
    EXPECT_EQ(imageFromVideoFrame(rgb).pixelColor(1, 1), QColor(0x33, 0x66, 0x99));
    EXPECT_TRUE(imageFromVideoFrame(QVideoFrame(QVideoFrameFormat(QSize(2, 2), PixelFormat::Format_UYVY))).isNull());
}

TEST(DemoVideoTest, ThePermissionStepsClipsAndTheirStillsAreShipped)
{
    for (const char *name : {"mic", "paste"}) {
        SCOPED_TRACE(name);
        const std::optional<QUrl> url = OnboardingAssets::videoURL(QString::fromLatin1(name));
        ASSERT_TRUE(url.has_value());
        EXPECT_TRUE(url->toString().endsWith(QStringLiteral(".mp4")));
        EXPECT_TRUE(OnboardingAssets::image(QString::fromLatin1(name) + QStringLiteral("_still")).has_value());
        EXPECT_EQ(DemoVideoCard(QString::fromLatin1(name), QStringLiteral("Demo"), 1).face(), DemoVideoCard::Face::playing);
    }
}

// The clip runs four times as fast so that it ends soon; once past its end it starts over and
// keeps showing frames. The frames come from the decoder process, which ends with the view.
TEST(DemoVideoTest, TheLoopingClipStartsOverAtItsEndAndItsDecoderEndsWithTheView)
{
    auto video = std::make_unique<EdgeToEdgeLoopingVideo>(*OnboardingAssets::videoURL(QStringLiteral("mic")), 4.0);
    video->resize(240, 190);
    qint64 furthest = 0;
    bool startedOver = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const qint64 position = video->position();
            if (furthest > 1500 && position < furthest / 2)
                startedOver = true;
            furthest = std::max(furthest, position);
            return startedOver || video->hasFailed();
        },
        testsupport::waitLimitMs));
    ASSERT_FALSE(video->hasFailed());
    EXPECT_TRUE(video->hasFrame());

    auto *decoder = video->findChild<QProcess *>();
    ASSERT_NE(decoder, nullptr);
    const qint64 pid = decoder->processId();
    ASSERT_GT(pid, 0);
    video.reset();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}

// A clip that cannot be read, and a decoder that dies while the clip plays, each end in one
// failure, which the card answers with its still.
TEST(DemoVideoTest, AnUnreadableClipOrADeadDecoderFailsOnce)
{
    {
        EdgeToEdgeLoopingVideo video(QUrl::fromLocalFile(QStringLiteral("/nonexistent/clip.mp4")), 1.0);
        QSignalSpy failures(&video, &EdgeToEdgeLoopingVideo::playbackFailed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return video.hasFailed(); }, testsupport::waitLimitMs));
        EXPECT_EQ(failures.size(), 1);
        EXPECT_EQ(video.findChild<QProcess *>(), nullptr);
    }
    EdgeToEdgeLoopingVideo video(*OnboardingAssets::videoURL(QStringLiteral("mic")), 1.0);
    video.resize(120, 95);
    QSignalSpy failures(&video, &EdgeToEdgeLoopingVideo::playbackFailed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return video.hasFrame(); }, testsupport::waitLimitMs));
    video.findChild<QProcess *>()->kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return video.hasFailed(); }, testsupport::waitLimitMs));
    EXPECT_EQ(failures.size(), 1);
    EXPECT_FALSE(video.hasFrame());
}

// The clip covers the card's face but not the corners outside its rounded outline, where what
// lies behind the card shows.
TEST(DemoVideoTest, ThePlayingClipIsCutToTheCardsRoundedCorners)
{
    QWidget behind;
    QPalette red = behind.palette();
    red.setColor(QPalette::Window, Qt::red);
    behind.setPalette(red);
    behind.setAutoFillBackground(true);
    auto *card = new DemoVideoCard(QStringLiteral("mic"), QStringLiteral("Demo"), 1, &behind);
    behind.resize(card->size());
    auto *video = card->findChild<EdgeToEdgeLoopingVideo *>();
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->hasFrame() || video->hasFailed(); }, testsupport::waitLimitMs));
    ASSERT_FALSE(video->hasFailed());
    const QImage shot = behind.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::red));
}
