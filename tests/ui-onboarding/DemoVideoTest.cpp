#include "ui/onboarding/DemoVideoCard.h"
#include "ui/onboarding/EdgeToEdgeLoopingVideo.h"
#include "ui/onboarding/OnboardingAssets.h"

#include <QMediaPlayer>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr int waitMs = 30000;

} // namespace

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
// keeps showing frames.
TEST(DemoVideoTest, TheLoopingPlayerStartsTheClipOverAtItsEnd)
{
    EdgeToEdgeLoopingVideo video(*OnboardingAssets::videoURL(QStringLiteral("mic")), 4.0);
    auto *player = video.findChild<QMediaPlayer *>();
    ASSERT_NE(player, nullptr);
    qint64 furthest = 0;
    bool startedOver = false;
    QObject::connect(player, &QMediaPlayer::positionChanged, &video, [&](qint64 position) {
        if (furthest > player->duration() / 2 && position < furthest / 2)
            startedOver = true;
        furthest = std::max(furthest, position);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return startedOver || video.hasFailed(); }, waitMs));
    ASSERT_FALSE(video.hasFailed()) << player->errorString().toStdString();
    EXPECT_GT(player->duration(), 3000);
    EXPECT_TRUE(video.hasFrame());
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->hasFrame() || video->hasFailed(); }, waitMs));
    ASSERT_FALSE(video->hasFailed());
    const QImage shot = behind.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::red));
}
