#include "ui/account/UserAgreementsPromptOverlay.h"

#include "ui/account/AgreementActionButton.h"
#include "ui/account/UserAgreementsMaskView.h"
#include "ui/widgets/ViewStyle.h"

#include "platform/testing/RecordingUrlOpener.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QUrl terms(QStringLiteral("http://127.0.0.1:8765/web/md2html/index.html?md=vendral_agreement&favicon=vendral"));
const QUrl privacy(QStringLiteral("http://127.0.0.1:8765/web/md2html/index.html?md=vendral_privacy&favicon=vendral"));

class UserAgreementsPromptOverlayTest : public ::testing::Test
{
protected:
    UserAgreementsPromptOverlayTest()
        : overlay(
            terms, privacy, [this] { actions << QStringLiteral("accept"); }, [this] { actions << QStringLiteral("decline"); },
            opener)
    {
        overlay.resize(overlay.sizeHint());
        overlay.show();
    }

    // Clicks along the middle of the sentence, left to right, and gives the addresses opened.
    QList<QUrl> clickAcrossTheSentence()
    {
        QLabel *sentence = overlay.sentenceLabel();
        for (int x = 1; x < sentence->width(); x += 3)
            QTest::mouseClick(sentence, Qt::LeftButton, {}, QPoint(x, sentence->height() / 2));
        return opener.opened;
    }

    RecordingUrlOpener opener;
    QStringList actions;
    UserAgreementsPromptOverlay overlay;
};

} // namespace

TEST_F(UserAgreementsPromptOverlayTest, EachButtonRunsItsOwnActionOnly)
{
    QTest::mouseClick(overlay.declineButton(), Qt::LeftButton);
    EXPECT_EQ(actions, QStringList{QStringLiteral("decline")});
    QTest::mouseClick(overlay.acceptButton(), Qt::LeftButton);
    EXPECT_EQ(actions, (QStringList{QStringLiteral("decline"), QStringLiteral("accept")}));
    EXPECT_TRUE(overlay.isVisible()) << "the card neither closes nor quits by itself";
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(UserAgreementsPromptOverlayTest, TheLinksOpenTheAgreementThenThePrivacyPolicyAndRunNoAction)
{
    QList<QUrl> opened = clickAcrossTheSentence();
    opened.erase(std::unique(opened.begin(), opened.end()), opened.end());
    EXPECT_EQ(opened, (QList<QUrl>{terms, privacy}));
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(UserAgreementsPromptOverlayTest, TheCardKeepsItsWidthAndFollowsItsContentInHeight)
{
    EXPECT_EQ(overlay.width(), 459);
    overlay.resize(900, overlay.height());
    EXPECT_EQ(overlay.width(), 459);
    // Title, sentence and the 48-point buttons inside 32-point margins.
    EXPECT_GE(overlay.sizeHint().height(), 32 + 20 + 12 + 16 + 24 + 48 + 32);
    EXPECT_LT(overlay.sizeHint().height(), 300);
    EXPECT_NEAR(overlay.acceptButton()->width(), overlay.declineButton()->width(), 1) << "an odd pixel goes to one of them";
    EXPECT_EQ(overlay.acceptButton()->height(), 48);
    EXPECT_EQ(overlay.acceptButton()->text(), QStringLiteral("同意"));
    EXPECT_EQ(overlay.declineButton()->text(), QStringLiteral("不同意并退出"));
    EXPECT_EQ(overlay.acceptButton()->backgroundColor(), viewstyle::grey(0.16));
    EXPECT_EQ(overlay.declineButton()->foregroundColor(), viewstyle::grey(0.16));
}

TEST(UserAgreementsMaskViewTest, DimsTheWindowWithTranslucentBlack)
{
    QWidget window;
    window.resize(200, 100);
    auto *mask = new UserAgreementsMaskView(&window);
    mask->setGeometry(window.rect());
    window.show();
    const QImage picture = window.grab().toImage();
    const QColor pixel = picture.pixelColor(100, 50);
    const QColor windowColor = window.palette().color(QPalette::Window);
    EXPECT_NEAR(pixel.redF(), windowColor.redF() * 0.8, 0.01);
    EXPECT_NEAR(pixel.blueF(), windowColor.blueF() * 0.8, 0.01);
}
