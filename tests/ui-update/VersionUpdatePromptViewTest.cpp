#include "ui/update/VersionUpdatePromptView.h"

#include "core/Localization.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Kind = VersionUpdateState::Kind;

AppReleaseInfo release(bool forced, const QString &version = QStringLiteral("1.4.0"))
{
    AppReleaseInfo info;
    info.version = version;
    info.build = QStringLiteral("1");
    info.forceUpdate = forced;
    return info;
}

QStringList controlNames(const VersionUpdatePromptView &view)
{
    QStringList names;
    for (const QAbstractButton *button : view.findChildren<QAbstractButton *>())
        names.append(button->objectName());
    names.sort();
    return names;
}

} // namespace

// Each look has its size and its controls; a forced release offers no way to close.
TEST(VersionUpdatePromptViewTest, EachLookHasItsSizeAndControls)
{
    struct Case
    {
        const char *name;
        VersionUpdateState state;
        bool forced;
        QSize size;
        QStringList controls;
    };
    const QString close = QStringLiteral("closeButton");
    const QString download = QStringLiteral("downloadButton");
    const QString viewMore = QStringLiteral("viewMoreButton");
    const QString retry = QStringLiteral("retryButton");
    const QString restart = QStringLiteral("restartButton");
    const Case cases[] = {
        {"offer", VersionUpdateState::prompt(), false, QSize(340, 132), {close, download, viewMore}},
        {"forced offer", VersionUpdateState::prompt(), true, QSize(340, 132), {download, viewMore}},
        {"download", VersionUpdateState::downloading(0.5), false, QSize(334, 84), {}},
        {"failure", VersionUpdateState::failed(QStringLiteral("x")), false, QSize(320, 56), {close, retry}},
        {"forced failure", VersionUpdateState::failed(QStringLiteral("x")), true, QSize(320, 56), {retry}},
        {"success", VersionUpdateState::success(QStringLiteral("Installing")), false, QSize(320, 56), {}},
        {"install", VersionUpdateState::installing(0.5), true, QSize(334, 84), {}},
        {"installed", VersionUpdateState::installed(QStringLiteral("Installed")), false, QSize(320, 56), {close, restart}},
        {"forced installed", VersionUpdateState::installed(QStringLiteral("Installed")), true, QSize(320, 56), {restart}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VersionUpdatePromptView view(release(c.forced), c.state);
        EXPECT_EQ(view.size(), c.size);
        EXPECT_EQ(controlNames(view), c.controls);
    }
}

TEST(VersionUpdatePromptViewTest, ControlsOnlyAskForTheirAction)
{
    VersionUpdatePromptView view(release(false), VersionUpdateState::prompt());
    view.show();
    QSignalSpy confirm(&view, &VersionUpdatePromptView::confirmRequested);
    QSignalSpy dismiss(&view, &VersionUpdatePromptView::dismissRequested);
    QSignalSpy viewMore(&view, &VersionUpdatePromptView::viewMoreRequested);
    for (const char *name : {"downloadButton", "closeButton", "viewMoreButton"})
        QTest::mouseClick(view.findChild<QAbstractButton *>(QString::fromLatin1(name)), Qt::LeftButton);
    EXPECT_EQ(confirm.size(), 1);
    EXPECT_EQ(dismiss.size(), 1);
    EXPECT_EQ(viewMore.size(), 1);
    EXPECT_EQ(view.state(), VersionUpdateState::prompt());

    // Retry in the failure look is the same confirmation.
    view.setContent(release(false), VersionUpdateState::failed(QStringLiteral("x")));
    QTest::mouseClick(view.findChild<QAbstractButton *>(QStringLiteral("retryButton")), Qt::LeftButton);
    EXPECT_EQ(confirm.size(), 2);
    EXPECT_EQ(view.size(), QSize(320, 56));

    // Once installed, the restart link asks for the restart and nothing else.
    QSignalSpy restart(&view, &VersionUpdatePromptView::restartRequested);
    view.setContent(release(false), VersionUpdateState::installed(QStringLiteral("Installed")));
    QTest::mouseClick(view.findChild<QAbstractButton *>(QStringLiteral("restartButton")), Qt::LeftButton);
    EXPECT_EQ(restart.size(), 1);
    EXPECT_EQ(confirm.size(), 2);
}

TEST(VersionUpdatePromptViewTest, TheTitleShowsTheTrimmedVersion)
{
    EXPECT_EQ(VersionUpdatePromptView(release(false, QStringLiteral(" 1.4.0\n")), VersionUpdateState::prompt()).title(),
              localizedFormat(QStringLiteral("version_update_prompt_title_format"), {QStringLiteral("1.4.0")}));
    EXPECT_EQ(VersionUpdatePromptView(release(false, QStringLiteral(" \n")), VersionUpdateState::prompt()).title(),
              localizedString(QStringLiteral("version_update_prompt_new_version_available")));
}

TEST(VersionUpdatePromptViewTest, TheProgressFillStaysWithinTheBar)
{
    struct Case
    {
        double progress;
        qreal width;
    };
    for (const Case &c : {Case{-0.5, 0}, Case{std::numeric_limits<double>::quiet_NaN(), 0}, Case{1.7, 302}, Case{0.25, 75.5}}) {
        SCOPED_TRACE(c.progress);
        EXPECT_DOUBLE_EQ(VersionUpdatePromptView(release(false), VersionUpdateState::downloading(c.progress)).progressFillWidth(),
                         c.width);
    }
}
