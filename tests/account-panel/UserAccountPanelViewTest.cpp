#include "ui/account-panel/UserAccountPanelView.h"

#include "account-panel/AccountPanelNavInfo.h"
#include "account/UserAuthService.h"
#include "core/DebugTracer.h"
#include "core/Localization.h"
#include "core/LocalizationManager.h"
#include "core/SettingsStore.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "tests/account/SignInFixture.h"
#include "tests/support/RunTask.h"
#include "tools/dev-service/ReleaseFeed.h"
#include "tools/dev-service/UserDirectory.h"
#include "ui/account-panel/AboutCardView.h"
#include "ui/account-panel/AccountPanelSettingsTab.h"
#include "ui/account-panel/AvailableUpdateCardView.h"
#include "ui/settings/SettingsSwitch.h"
#include "update/AppUpdateDownloader.h"
#include "update/AppVersionService.h"
#include "update/VersionUpdateController.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

using devservice::DevResponse;

namespace {

// The settings tab as the panel meets it: a plain card, and a microphone test the test starts.
class FakeSettingsTab final : public AccountPanelSettingsTab
{
public:
    QWidget *makeSettingsCard(HotkeyCaptureSlotState &, HotkeyTooltipState &, QWidget *parent) override
    {
        auto *card = new QLabel(QStringLiteral("settings card"), parent);
        card->setObjectName(QStringLiteral("settings-card"));
        return card;
    }
    QWidget *makeMicrophoneTestCard(QWidget *parent) override
    {
        auto *card = new QLabel(QStringLiteral("microphone test"), parent);
        card->setObjectName(QStringLiteral("mic-test-card"));
        card->setFixedSize(360, 200);
        return card;
    }
    bool isMicrophoneTestRunning() const override { return running; }
    void finishMicrophoneTest() override { setRunning(false); }
    void setRunning(bool value)
    {
        running = value;
        if (onMicrophoneTestChanged)
            onMicrophoneTestChanged();
    }

    bool running = false;
};

} // namespace

// The panel as the dashboard opens it, over a sign-in manager and an update controller that talk
// to the dev service.
class UserAccountPanelViewTest : public SignInTest
{
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        settings = std::make_unique<SettingsStore>(*defaults, keychain,
                                                   [](const QList<HotwordEntry> &entries) { return entries; });
        controller = std::make_unique<VersionUpdateController>(
            std::make_shared<AppVersionService>(), *settings, *defaults, analytics, tracer,
            std::make_unique<AppUpdateDownloader>(scratch.path(), QByteArray(32, '\0')),
            [](const QString &, const AppReleaseInfo &, const TarballExtractor::Progress &) { return QString(); });
    }
    void TearDown() override
    {
        panel.reset();
        controller.reset();
        settings.reset();
        SignInTest::TearDown();
    }

    void open(AccountPanelNav nav)
    {
        UserAccountPanelView::Services services{*manager,
                                                *controller,
                                                settingsTab,
                                                urlOpener,
                                                pasteboard,
                                                url(QString()),
                                                [this](bool active) { captureFlags.append(active); }};
        panel = std::make_unique<UserAccountPanelView>(
            std::move(services), nav, [this](AccountPanelNav chosen) { chosenTabs.append(chosen); }, [this] { ++closes; });
        panel->setAnimated(false);
        panel->resize(900, 640);
        panel->show();
    }
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return panel->findChild<T *>(name);
    }
    void click(const QString &name)
    {
        auto *widget = find(name);
        ASSERT_TRUE(widget) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    qsizetype versionChecks() { return service().receivedRequests(AppVersionService::versionPath).size(); }
    // Opens the deletion dialog and waits for the service's notice in it, so that no request
    // outlives the case.
    void openDeletionDialog()
    {
        click(QStringLiteral("account-delete"));
        ASSERT_TRUE(testsupport::waitFor([this] {
            const auto *notice = find<QLabel>(QStringLiteral("account-delete-notice"));
            return notice && notice->text() == QString::fromUtf8(devservice::UserDirectory::writeOffNotice);
        }));
    }

    std::unique_ptr<SettingsStore> settings;
    DebugTracer tracer{QStringLiteral("device"), RodaLogger(QStringLiteral("trace"))};
    QTemporaryDir scratch;
    std::unique_ptr<VersionUpdateController> controller;
    FakeSettingsTab settingsTab;
    InMemoryPasteboard pasteboard;
    QList<bool> captureFlags;
    QList<AccountPanelNav> chosenTabs;
    int closes = 0;
    std::unique_ptr<UserAccountPanelView> panel;
};

TEST(AccountPanelNavTest, RawValuesAreExactAndOrdered)
{
    QStringList raws;
    for (const AccountPanelNav nav : accountpanelnav::allCases())
        raws.append(accountpanelnav::rawValue(nav));
    EXPECT_EQ(raws, (QStringList{QStringLiteral("account"), QStringLiteral("settings"), QStringLiteral("about")}));
    EXPECT_EQ(accountpanelnav::fromRawValue(QStringLiteral("about")), AccountPanelNav::about);
    EXPECT_EQ(accountpanelnav::fromRawValue(QStringLiteral("Account")), std::nullopt);
    EXPECT_EQ(accountpanelnav::fromRawValue(QString()), std::nullopt);
}

TEST_F(UserAccountPanelViewTest, LeavingTheSettingsTabEndsARecordingAndTheAboutTabRefreshesTheRelease)
{
    open(AccountPanelNav::settings);
    ASSERT_TRUE(find(QStringLiteral("settings-card")));
    EXPECT_EQ(versionChecks(), 0) << "the silent refresh is the about tab's";
    panel->captureSlot().setSlot(HotkeyCaptureSlot::voice);
    EXPECT_EQ(captureFlags, QList<bool>{true});

    click(QStringLiteral("account-panel-tab-about"));
    EXPECT_EQ(panel->captureSlot().slot(), std::nullopt);
    EXPECT_EQ(captureFlags, (QList<bool>{true, false}));
    EXPECT_EQ(chosenTabs, QList<AccountPanelNav>{AccountPanelNav::about});
    EXPECT_EQ(find<QLabel>(QStringLiteral("account-panel-heading"))->text(), accountpanelnav::detail(AccountPanelNav::about));
    EXPECT_TRUE(find(QStringLiteral("about-card")));
    EXPECT_FALSE(find(QStringLiteral("settings-card")) && find(QStringLiteral("settings-card"))->isVisible());
    ASSERT_TRUE(testsupport::waitFor([this] { return versionChecks() == 1 && !controller->isChecking(); }));

    click(QStringLiteral("account-panel-tab-account"));
    click(QStringLiteral("account-panel-tab-about"));
    ASSERT_TRUE(testsupport::waitFor([this] { return versionChecks() == 2; })) << "again at every return to the tab";
}

TEST_F(UserAccountPanelViewTest, AClickBesideTheMicrophoneTestOrClosingThePanelEndsIt)
{
    open(AccountPanelNav::settings);
    settingsTab.setRunning(true);
    ASSERT_TRUE(find(QStringLiteral("mic-test-card")));
    EXPECT_TRUE(find(QStringLiteral("mic-test-card"))->isVisible());
    auto *shade = find(QStringLiteral("account-panel-mic-test-shade"));
    ASSERT_TRUE(shade);
    QTest::mouseClick(shade, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(settingsTab.running);
    testsupport::flushPostedEvents();
    EXPECT_FALSE(find(QStringLiteral("mic-test-card"))) << "gone, so clicks reach the panel again";

    settingsTab.setRunning(true);
    panel.reset();
    EXPECT_FALSE(settingsTab.running);
    EXPECT_EQ(captureFlags, QList<bool>{false});
}

TEST_F(UserAccountPanelViewTest, TheDeletionDialogTakesOnlyDigitsAndCancelForgetsThem)
{
    signInByPhone();
    open(AccountPanelNav::account);
    EXPECT_EQ(find<QLabel>(QStringLiteral("account-panel-heading"))->text(), accountpanelnav::detail(AccountPanelNav::account));
    openDeletionDialog();
    auto *field = find<QLineEdit>(QStringLiteral("account-delete-tail-field"));
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("5a6-78 9"));
    EXPECT_EQ(field->text(), QStringLiteral("5678"));

    click(QStringLiteral("account-delete-cancel"));
    testsupport::flushPostedEvents();
    EXPECT_FALSE(find(QStringLiteral("account-delete-confirmation")));
    openDeletionDialog();
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("account-delete-tail-field"))->text(), QString());
    EXPECT_EQ(closes, 0);
}

TEST_F(UserAccountPanelViewTest, TheManualCheckTellsItsOutcome)
{
    // The feed has a release, but for another channel: this one has none.
    devservice::ReleaseFeed::Release beta;
    beta.version = QStringLiteral("9.0.0");
    beta.build = QStringLiteral("900");
    service().state().releases().publish(QStringLiteral("beta"), beta);
    open(AccountPanelNav::about);
    ASSERT_TRUE(testsupport::waitFor([this] { return versionChecks() == 1 && !panel->updateCheck().isCheckingUpdate(); }));
    click(QStringLiteral("about-check-updates"));
    EXPECT_TRUE(panel->updateCheck().isCheckingUpdate());
    ASSERT_TRUE(testsupport::waitFor([this] { return !panel->updateCheck().isCheckingUpdate(); }));
    const auto message = [this] { return find<QLabel>(QStringLiteral("about-update-message")); };
    ASSERT_TRUE(message());
    EXPECT_EQ(message()->text(), text("account_panel_about_already_latest"));

    service().scriptNext("GET", AppVersionService::versionPath, DevResponse::businessError(500000, QStringLiteral("维护中")));
    click(QStringLiteral("about-check-updates"));
    ASSERT_TRUE(testsupport::waitFor([this] { return !panel->updateCheck().isCheckingUpdate(); }));
    ASSERT_TRUE(message());
    EXPECT_TRUE(
        message()->text().startsWith(text("account_panel_about_update_check_failed_format").section(QStringLiteral("%1"), 0, 0)))
        << message()->text().toStdString();
}

// Switched off for want of a release key: the tab says so at once, and its button asks nothing.
TEST_F(UserAccountPanelViewTest, TheAboutTabSaysWhyUpdatesAreOff)
{
    controller->setUpdatesUnavailable(text("app_update_unavailable_no_release_key"));
    open(AccountPanelNav::about);
    const auto message = [this] { return find<QLabel>(QStringLiteral("about-update-message")); };
    ASSERT_TRUE(testsupport::waitFor([&] { return message() != nullptr; }));
    EXPECT_EQ(message()->text(), text("app_update_unavailable_no_release_key"));
    click(QStringLiteral("about-check-updates"));
    EXPECT_FALSE(panel->updateCheck().isCheckingUpdate());
    EXPECT_EQ(message()->text(), text("app_update_unavailable_no_release_key"));
    EXPECT_EQ(versionChecks(), 0);
}

TEST_F(UserAccountPanelViewTest, ANewerReleaseTakesTheVersionRowsPlaceAndUpgradesFromThere)
{
    devservice::ReleaseFeed::Release release;
    release.version = QStringLiteral("9.0.0");
    release.build = QStringLiteral("900");
    release.tarball = QByteArrayLiteral("not a real tarball");
    service().state().releases().publish(QStringLiteral("stable"), release);

    open(AccountPanelNav::about);
    ASSERT_TRUE(testsupport::waitFor([this] { return find(QStringLiteral("about-available-update")) != nullptr; }));
    EXPECT_FALSE(find(QStringLiteral("about-check-updates")) && find(QStringLiteral("about-check-updates"))->isVisible());
    click(QStringLiteral("about-upgrade-now"));
    ASSERT_TRUE(controller->presentedRelease());
    EXPECT_EQ(controller->presentedRelease()->promptIdentifier(), QStringLiteral("9.0.0#900"));
}

TEST_F(UserAccountPanelViewTest, TheDocumentLinksOpenPagesTheServiceServes)
{
    open(AccountPanelNav::about);
    const QStringList documents = {QStringLiteral("vendral_privacy"), QStringLiteral("vendral_agreement"),
                                   QStringLiteral("vendral_third_party_share_list"),
                                   QStringLiteral("personal_information_list_0107")};
    QNetworkAccessManager network;
    for (const QString &document : documents) {
        SCOPED_TRACE(document.toStdString());
        click(QStringLiteral("about-link-") + document);
        ASSERT_FALSE(urlOpener.opened.isEmpty());
        const QUrl opened = urlOpener.opened.last();
        EXPECT_EQ(opened.path(), QStringLiteral("/web/md2html/index.html"));
        EXPECT_EQ(opened.query(), QStringLiteral("md=") + document + QStringLiteral("&favicon=vendral"));
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(opened)));
        ASSERT_TRUE(testsupport::waitFor([&reply] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        EXPECT_TRUE(reply->readAll().contains("<h1>"));
    }
    EXPECT_EQ(urlOpener.opened.size(), documents.size());
}

TEST_F(UserAccountPanelViewTest, TheOptimisationSwitchWaitsForTheServiceAndFollowsTheUser)
{
    signInByPhone();
    service().holdAnswers("POST", UserAuthService::userProfilePath);
    open(AccountPanelNav::about);
    auto *toggle = find<SettingsSwitch>(QStringLiteral("optimization-plan-switch"));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isVisibleTo(panel.get())) << "no position before the service's value";
    ASSERT_TRUE(testsupport::waitFor([this] { return service().heldAnswers("POST", UserAuthService::userProfilePath) == 1; }));
    service().releaseAnswers("POST", UserAuthService::userProfilePath);
    ASSERT_TRUE(testsupport::waitFor([toggle] { return toggle->isVisible(); }));
    EXPECT_TRUE(toggle->isChecked());

    click(QStringLiteral("optimization-plan-switch"));
    EXPECT_FALSE(toggle->isChecked()) << "at once";
    ASSERT_TRUE(testsupport::waitFor([this, toggle] { return toggle->isVisible() && !panel->optimizationPlan().isLoading(); }));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(
        service().receivedRequests(UserAuthService::setConfigPath).last().jsonBody().value(QStringLiteral("optimize_palvorin")),
        QJsonValue(2));

    click(QStringLiteral("optimization-plan-explain"));
    EXPECT_TRUE(panel->isShowingOptimizationPlanExplanation());
    click(QStringLiteral("optimization-plan-explanation-close"));
    EXPECT_FALSE(panel->isShowingOptimizationPlanExplanation());
}

TEST_F(UserAccountPanelViewTest, SignedOutTheSwitchIsNeverLoaded)
{
    open(AccountPanelNav::about);
    testsupport::flushPostedEvents();
    EXPECT_EQ(panel->optimizationPlan().isEnabled(), true);
    EXPECT_EQ(service().receivedRequests(UserAuthService::userProfilePath).size(), 0);
}

TEST(AboutCardTest, TheReleaseCardShowsADownloadOnlyOfItsOwnRelease)
{
    AppReleaseInfo shown;
    shown.version = QStringLiteral("1.4.0");
    shown.build = QStringLiteral("212");
    AppReleaseInfo otherBuild = shown;
    otherBuild.build = QStringLiteral("213");
    struct Case
    {
        const char *name;
        std::optional<AppReleaseInfo> presented;
        VersionUpdateState state;
        bool expected;
    };
    const QList<Case> cases = {
        {"its download", shown, VersionUpdateState::downloading(0.4), true},
        {"another build downloads", otherBuild, VersionUpdateState::downloading(0.4), false},
        {"nothing presented", std::nullopt, VersionUpdateState::downloading(0), false},
        {"failed", shown, VersionUpdateState::failed(QStringLiteral("x")), false},
        {"succeeded", shown, VersionUpdateState::success(QStringLiteral("x")), false},
        {"offered", shown, VersionUpdateState::prompt(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AboutCardView::isDownloading(shown, {shown, c.presented, c.state}), c.expected);
    }
}

TEST(AboutCardTest, TheReleaseNotesAreTrimmedAndBlankOnesDropped)
{
    AppReleaseInfo release;
    release.description = QStringLiteral(" \n ");
    release.notes = {QStringLiteral("  Faster\nstart  "), QStringLiteral("\t\n"), QStringLiteral("Fixes ")};
    EXPECT_EQ(AvailableUpdateCardView::headline(release),
              localizedString(QStringLiteral("account_panel_about_update_notes_title")));
    EXPECT_EQ(AvailableUpdateCardView::cleanedNotes(release),
              (QStringList{QStringLiteral("Faster\nstart"), QStringLiteral("Fixes")}));
    release.description = QStringLiteral("  A steadier microphone \n");
    EXPECT_EQ(AvailableUpdateCardView::headline(release), QStringLiteral("A steadier microphone"));
}

// No filing number is known: the card shows no placeholder and leaves the filing blocks out.
TEST(AboutCardTest, FilingsWithoutANumberAreLeftOut)
{
    RecordingUrlOpener opener;
    for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::en}) {
        LocalizationManager::shared().setLanguage(language);
        AboutCardView card(opener, QUrl(QStringLiteral("http://127.0.0.1:1")));
        QStringList texts;
        for (const QLabel *label : card.findChildren<QLabel *>())
            texts.append(label->text());
        for (const char *label :
             {"account_panel_about_icp_label", "account_panel_about_algorithm_label", "account_panel_about_llm_label"})
            EXPECT_FALSE(texts.contains(localizedString(QString::fromLatin1(label))));
        for (const QString &text : std::as_const(texts)) {
            EXPECT_FALSE(text.contains(QStringLiteral("待定")));
            EXPECT_FALSE(text.contains(QStringLiteral("pending"), Qt::CaseInsensitive));
        }
    }
    LocalizationManager::shared().setLanguage(AppLanguage::zhHans);
}
