#include "update/VersionUpdateController.h"
#include "tests/dictation/StartedTask.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/update/ReleaseFixture.h"
#include "update/AppUpdateDownloader.h"
#include "update/AppUpdateInstallError.h"
#include "update/AppUpdateInstaller.h"
#include "update/AppVersionService.h"
#include "update/AppVersionServiceError.h"

#include "services/CancelledCall.h"

#include "core/DebugTracer.h"
#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"

#include "async/Error.h"

#include "orv/OrvNetworkManager.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using devservice::DevResponse;
using devservice::ReleaseFeed;
using Trigger = VersionUpdateController::Trigger;
using Outcome = VersionUpdateController::ManualCheckOutcome;

// The controller against the dev service, running as version 1.2.0 build 120, with a real
// downloader that trusts the test's key and a real installer into a temporary home; the clock is
// moved by hand.
class VersionUpdateControllerTest : public RequestLayerTest
{
protected:
    void SetUp() override
    {
        RequestLayerTest::SetUp();
        environment.setVariable("PELLIN_APP_VERSION", "1.2.0");
        environment.setVariable("PELLIN_APP_BUILD", "120");
        settings.setActiveUserID(QStringLiteral("user-a"));
        makeController();
    }

    void makeController()
    {
        auto downloader = std::make_unique<AppUpdateDownloader>(scratch.filePath(QStringLiteral("update")), keys.publicKey);
        controller = std::make_unique<VersionUpdateController>(
            std::make_shared<AppVersionService>(), settings, defaults, analytics, tracer, std::move(downloader),
            // On the install's own thread: it writes only what the test reads once the install
            // has ended (the controller's state says so).
            [this](const QString &tarball, const AppReleaseInfo &release, const TarballExtractor::Progress &progress) {
                installs.append(release.promptIdentifier());
                if (installFails)
                    throw AppUpdateInstallError(QStringLiteral("disk full"));
                installer.install(tarball, release.version, progress);
                return installer.currentProgram();
            },
            [this] { return now; });
        controller->setMainWindowRevealer([this] { ++reveals; });
        QObject::connect(controller.get(), &VersionUpdateController::restartRequested, controller.get(),
                         [this](const QString &program) { restarts.append(program); });
    }

    bool installEnded() const
    {
        const VersionUpdateState::Kind kind = controller->updateState().kind;
        return kind == VersionUpdateState::Kind::Installed || kind == VersionUpdateState::Kind::Failed;
    }

    // Publishes a signed release of that version on the update channel.
    ReleaseFeed::Release publish(const QString &version, const QString &build, bool forced = false)
    {
        ReleaseFeed::Release release;
        release.version = version;
        release.build = build;
        release.forceUpdate = forced;
        release.tarball = releasefixture::programTarball(version);
        release.signature = releasefixture::sign(keys, release.tarball);
        service().state().releases().publish(QStringLiteral("stable"), release);
        return release;
    }

    std::optional<AppReleaseInfo> check(Trigger trigger = Trigger::Scheduled, bool bypass = false)
    {
        return testsupport::runTask(controller->runCheck(trigger, true, bypass, true));
    }
    QString presented() const
    {
        return controller->presentedRelease() ? controller->presentedRelease()->promptIdentifier() : QStringLiteral("<none>");
    }
    qsizetype versionRequests() { return service().receivedRequests(AppVersionService::versionPath).size(); }
    static bool boolParam(const RecordingAnalyticsReporter::Event &event, const QString &key)
    {
        const AnalyticsValue value = event.params.value(key);
        const bool *flag = std::get_if<bool>(&value);
        return flag && *flag;
    }

    TestEnvironment environment;
    UserDefaults defaults{environment.root() + QStringLiteral("/defaults.json")};
    KeychainService keychain{environment.keychain(), QStringLiteral("test")};
    SettingsStore settings{defaults, keychain, [](const QList<HotwordEntry> &entries) { return entries; }};
    DebugTracer tracer{QStringLiteral("device"), RodaLogger(QStringLiteral("trace"))};
    releasefixture::KeyPair keys = releasefixture::newKeyPair();
    QTemporaryDir scratch;
    QTemporaryDir home;
    AppUpdateInstaller installer{home.filePath(QStringLiteral(".local/opt/vendral"))};
    QStringList installs;
    QStringList restarts;
    bool installFails = false;
    int reveals = 0;
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
    std::unique_ptr<VersionUpdateController> controller;
};

TEST_F(VersionUpdateControllerTest, OnlyAHigherVersionOrTheSameVersionWithAHigherBuildIsNewer)
{
    struct Case
    {
        const char *version;
        const char *build;
        bool newer;
    };
    for (const Case &c :
         {Case{"1.3.0", "1", true}, Case{"1.2.0", "121", true}, Case{"1.2", "120", false}, Case{"1.1.9", "999", false}}) {
        SCOPED_TRACE(c.version);
        publish(QString::fromLatin1(c.version), QString::fromLatin1(c.build));
        const Outcome outcome = testsupport::runTask(controller->checkForUpdatesManually());
        EXPECT_EQ(outcome.kind, c.newer ? Outcome::Kind::UpdateAvailable : Outcome::Kind::NoUpdate);
        EXPECT_EQ(controller->latestAvailableRelease().has_value(), c.newer);
        // A manual check opens no recommended prompt.
        EXPECT_EQ(presented(), QStringLiteral("<none>"));
        const RecordingAnalyticsReporter::Event recorded = events(QStringLiteral("update_check")).last();
        EXPECT_EQ(boolParam(recorded, QStringLiteral("has_update")), c.newer);
        EXPECT_EQ(textParam(recorded.params, QStringLiteral("check_trigger")), QStringLiteral("manual"));
    }

    // No release for the channel (only another channel has one).
    service().state().releases().withdraw(QStringLiteral("stable"));
    service().state().releases().publish(QStringLiteral("beta"), ReleaseFeed::Release{});
    EXPECT_EQ(testsupport::runTask(controller->checkForUpdatesManually()).kind, Outcome::Kind::NoUpdate);
    EXPECT_EQ(events(QStringLiteral("update_check")).size(), 5);
    EXPECT_EQ(textParam(events(QStringLiteral("update_check")).last().params, QStringLiteral("latest_version")),
              QStringLiteral("1.2.0"));
}

TEST_F(VersionUpdateControllerTest, AFailedCheckIsAFailureAndKeepsWhatWasFound)
{
    publish(QStringLiteral("1.3.0"), QStringLiteral("1"));
    ASSERT_TRUE(check(Trigger::Manual));
    service().scriptNext("GET", AppVersionService::versionPath, DevResponse::raw("refused", "text/plain", 403));
    const Outcome outcome = testsupport::runTask(controller->checkForUpdatesManually());
    EXPECT_EQ(outcome.kind, Outcome::Kind::Failed);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_TRUE(controller->latestAvailableRelease());
    EXPECT_EQ(events(QStringLiteral("update_check")).size(), 1);
}

// The quit ends the calls in flight, cancelled (as the program does once its event loop has
// ended): a check that it ends is no failure. It ends with the cancellation, nothing is logged or
// traced, and what the last check found stays.
TEST_F(VersionUpdateControllerTest, ACheckEndedByTheQuitIsNoFailure)
{
    publish(QStringLiteral("1.3.0"), QStringLiteral("1"));
    ASSERT_TRUE(check(Trigger::Manual));
    const std::optional<AppReleaseInfo> found = controller->latestAvailableRelease();
    service().holdAnswers("GET", AppVersionService::versionPath);
    StartedTask<std::optional<AppReleaseInfo>> scheduled(controller->runCheck(Trigger::Scheduled, true, false, true));
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", AppVersionService::versionPath) == 1; }));

    LogCapture log;
    OrvNetworkManager::finishAllSessions();
    ASSERT_TRUE(testsupport::waitFor([&] { return scheduled.done(); }));
    EXPECT_TRUE(isCancelledCall(scheduled.error())) << async::describeError(scheduled.error()).toStdString();
    for (const LogCapture::Entry &entry : log.entries()) {
        EXPECT_NE(entry.type, QtWarningMsg) << entry.message.toStdString();
        EXPECT_NE(entry.type, QtCriticalMsg) << entry.message.toStdString();
    }
    EXPECT_FALSE(controller->isChecking());
    EXPECT_EQ(controller->latestAvailableRelease(), found);
    EXPECT_EQ(events(QStringLiteral("update_check")).size(), 1);
    service().releaseAnswers("GET", AppVersionService::versionPath);
}

TEST_F(VersionUpdateControllerTest, AForcedReleaseOpensAtOnceAndOnlyAUserChangeClosesIt)
{
    publish(QStringLiteral("2.0.0"), QStringLiteral("1"), true);
    // The about tab's quiet refresh: no recommended prompts and no analytics of its own, but a
    // forced release still opens.
    EXPECT_TRUE(testsupport::runTask(controller->runCheck(Trigger::Manual, false, false, false)));
    EXPECT_EQ(presented(), QStringLiteral("2.0.0#1"));
    EXPECT_TRUE(controller->isPresentedReleaseForced());
    EXPECT_TRUE(events(QStringLiteral("update_check")).isEmpty());
    EXPECT_EQ(events(QStringLiteral("update_popup_show")).size(), 1);
    EXPECT_EQ(reveals, 0); // only start-up and scheduled checks bring the window up

    controller->dismissPrompt();
    EXPECT_EQ(presented(), QStringLiteral("2.0.0#1"));
    check();
    EXPECT_EQ(events(QStringLiteral("update_popup_show")).size(), 1); // the same prompt stays open
    controller->resetForUserChange();
    EXPECT_EQ(presented(), QStringLiteral("<none>"));
    EXPECT_EQ(controller->latestAvailableRelease(), std::nullopt);
}

// On a clock moved by hand: a recommended release, closed or not, shows again a day after it last
// showed, and at once after a sign-in (whose check bypasses the day) or for another release.
TEST_F(VersionUpdateControllerTest, ARecommendedPromptShowsOnceADayAndAgainAfterASignIn)
{
    publish(QStringLiteral("1.3.0"), QStringLiteral("1"));
    check(Trigger::Startup);
    EXPECT_EQ(presented(), QStringLiteral("1.3.0#1"));
    EXPECT_EQ(reveals, 1);

    controller->dismissPrompt();
    now = now.addSecs(86399);
    check();
    EXPECT_EQ(presented(), QStringLiteral("<none>"));
    now = now.addSecs(1);
    check();
    EXPECT_EQ(presented(), QStringLiteral("1.3.0#1"));

    // Closed again; within the day only the check after a sign-in shows it.
    controller->dismissPrompt();
    now = now.addSecs(60);
    check();
    EXPECT_EQ(presented(), QStringLiteral("<none>"));
    check(Trigger::Scheduled, true);
    EXPECT_EQ(presented(), QStringLiteral("1.3.0#1"));

    // Another release shows at once.
    controller->dismissPrompt();
    publish(QStringLiteral("1.3.1"), QStringLiteral("1"));
    check();
    EXPECT_EQ(presented(), QStringLiteral("1.3.1#1"));
    EXPECT_EQ(events(QStringLiteral("update_popup_show")).size(), 4);
    ASSERT_EQ(events(QStringLiteral("update_popup_click")).size(), 3);
    EXPECT_EQ(textParam(events(QStringLiteral("update_popup_click"))[0].params, QStringLiteral("action")),
              QStringLiteral("close"));
}

// A change of user removes the prompt records of the user active then, and only theirs: that user
// is offered a closed release again at once, while another user's close still holds.
TEST_F(VersionUpdateControllerTest, AChangeOfUserRemovesThatUsersPromptRecords)
{
    publish(QStringLiteral("1.3.0"), QStringLiteral("1"));
    check();
    controller->dismissPrompt();
    check();
    EXPECT_EQ(presented(), QStringLiteral("<none>"));

    settings.setActiveUserID(QStringLiteral("user-b"));
    check();
    controller->dismissPrompt();
    settings.setActiveUserID(QStringLiteral("user-a"));
    controller->resetForUserChange();
    EXPECT_EQ(settings.recommendedVersionPromptDate(), std::nullopt);
    EXPECT_EQ(settings.recommendedVersionPromptIdentifier(), std::nullopt);
    check();
    EXPECT_EQ(presented(), QStringLiteral("1.3.0#1"));

    controller->dismissPrompt();
    settings.setActiveUserID(QStringLiteral("user-b"));
    check();
    EXPECT_EQ(presented(), QStringLiteral("<none>"));
}

// A check asked for by the previous user ends after the change: it opens nothing for the new one.
TEST_F(VersionUpdateControllerTest, ACheckOfThePreviousUserOpensNothing)
{
    publish(QStringLiteral("2.0.0"), QStringLiteral("1"), true);
    service().holdAnswers("GET", AppVersionService::versionPath);
    QCoro::Task<std::optional<AppReleaseInfo>> check = controller->runCheck(Trigger::Scheduled, true, false, true);
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", AppVersionService::versionPath) == 1; }));
    settings.setActiveUserID(QStringLiteral("user-b"));
    controller->resetForUserChange();
    service().releaseAnswers("GET", AppVersionService::versionPath);
    expectError<async::CancelledError>(std::move(check));
    EXPECT_EQ(presented(), QStringLiteral("<none>"));
    EXPECT_EQ(controller->latestAvailableRelease(), std::nullopt);
}

TEST_F(VersionUpdateControllerTest, OverlappingChecksShareOneRequest)
{
    publish(QStringLiteral("1.3.0"), QStringLiteral("1"));
    service().holdAnswers("GET", AppVersionService::versionPath);
    QCoro::Task<std::optional<AppReleaseInfo>> first = controller->runCheck(Trigger::Startup, true, false, true);
    QCoro::Task<std::optional<AppReleaseInfo>> second = controller->runCheck(Trigger::Scheduled, true, false, true);
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", AppVersionService::versionPath) == 1; }));
    EXPECT_TRUE(controller->isChecking());
    service().releaseAnswers("GET", AppVersionService::versionPath);
    const std::optional<AppReleaseInfo> firstRelease = testsupport::runTask(std::move(first));
    EXPECT_EQ(testsupport::runTask(std::move(second)), firstRelease);
    ASSERT_TRUE(firstRelease);
    EXPECT_EQ(versionRequests(), 1);
    EXPECT_EQ(events(QStringLiteral("update_check")).size(), 1);
    EXPECT_EQ(events(QStringLiteral("update_popup_show")).size(), 1);
    EXPECT_FALSE(controller->isChecking());
}

// A manual check that waits for a check that fails fails too: it never says "already the latest".
TEST_F(VersionUpdateControllerTest, AManualCheckOverlappingAFailedCheckFails)
{
    service().scriptNext("GET", AppVersionService::versionPath, DevResponse::raw("refused", "text/plain", 403));
    service().holdAnswers("GET", AppVersionService::versionPath);
    QCoro::Task<std::optional<AppReleaseInfo>> scheduled = controller->runCheck(Trigger::Scheduled, true, false, true);
    QCoro::Task<Outcome> manual = controller->checkForUpdatesManually();
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", AppVersionService::versionPath) == 1; }));
    service().releaseAnswers("GET", AppVersionService::versionPath);
    expectError<AppVersionServiceError>(std::move(scheduled));
    const Outcome outcome = testsupport::runTask(std::move(manual));
    EXPECT_EQ(outcome.kind, Outcome::Kind::Failed);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_EQ(versionRequests(), 1);
}

TEST_F(VersionUpdateControllerTest, AConfirmedReleaseIsDownloadedVerifiedInstalledAndAsksForTheRestart)
{
    publish(QStringLiteral("1.3.0"), QStringLiteral("7"), true);
    check();
    QList<VersionUpdateState> states;
    QObject::connect(controller.get(), &VersionUpdateController::updateStateChanged, controller.get(),
                     [&states](const VersionUpdateState &state) { states.append(state); });
    controller->confirmPresentedPrompt();
    ASSERT_TRUE(testsupport::waitFor([&] { return installEnded(); }));

    EXPECT_EQ(installs, QStringList{QStringLiteral("1.3.0#7")});
    EXPECT_EQ(states.first(), VersionUpdateState::downloading(0));
    const auto kindSeen = [&states](VersionUpdateState::Kind kind) {
        return std::any_of(states.cbegin(), states.cend(),
                           [kind](const VersionUpdateState &state) { return state.kind == kind; });
    };
    EXPECT_TRUE(kindSeen(VersionUpdateState::Kind::Success));
    EXPECT_TRUE(kindSeen(VersionUpdateState::Kind::Installing));
    EXPECT_EQ(states.last().kind, VersionUpdateState::Kind::Installed);
    EXPECT_FALSE(states.last().primaryButtonTitle().isEmpty());
    EXPECT_EQ(QFileInfo(installer.installRoot() + QStringLiteral("/current")).symLinkTarget(),
              installer.installRoot() + QStringLiteral("/1.3.0"));
    EXPECT_EQ(restarts, QStringList{installer.currentProgram()});
    // The tarball is not kept once it is installed.
    EXPECT_TRUE(QDir(scratch.filePath(QStringLiteral("update"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_EQ(events(QStringLiteral("update_download_complete")).size(), 1);
    EXPECT_TRUE(boolParam(events(QStringLiteral("update_download_complete"))[0], QStringLiteral("download_result")));

    // The quit was held back, say: the card's restart asks again; nothing is downloaded again.
    controller->confirmPresentedPrompt();
    controller->restartIntoUpdate();
    EXPECT_EQ(restarts.size(), 2);
    EXPECT_EQ(controller->updateState().kind, VersionUpdateState::Kind::Installed);
}

TEST_F(VersionUpdateControllerTest, ATamperedReleaseOrAFailedInstallShowsTheFailureAndRetryStaysOpen)
{
    ReleaseFeed::Release release = publish(QStringLiteral("1.3.0"), QStringLiteral("7"), true);
    release.signature = releasefixture::sign(releasefixture::newKeyPair(), release.tarball);
    service().state().releases().publish(QStringLiteral("stable"), release);
    check();
    controller->confirmPresentedPrompt();
    ASSERT_TRUE(testsupport::waitFor([&] { return controller->updateState().kind == VersionUpdateState::Kind::Failed; }));
    EXPECT_EQ(presented(), QStringLiteral("1.3.0#7"));
    EXPECT_FALSE(QFileInfo::exists(installer.installRoot()));

    // A good release this time, whose install fails.
    publish(QStringLiteral("1.3.0"), QStringLiteral("7"), true);
    controller->resetForUserChange();
    check();
    installFails = true;
    controller->confirmPresentedPrompt();
    ASSERT_TRUE(testsupport::waitFor([&] { return installEnded(); }));
    EXPECT_EQ(installs, QStringList{QStringLiteral("1.3.0#7")});
    EXPECT_EQ(controller->updateState().kind, VersionUpdateState::Kind::Failed);
    EXPECT_EQ(controller->updateState().primaryButtonTitle().isEmpty(), false);
    EXPECT_EQ(presented(), QStringLiteral("1.3.0#7"));
    EXPECT_TRUE(restarts.isEmpty());
}

// Closing the card cancels its download, and the cancelled download does not bring the card back.
TEST_F(VersionUpdateControllerTest, ClosingARecommendedPromptCancelsItsDownloadAndItStaysClosed)
{
    publish(QStringLiteral("1.3.0"), QStringLiteral("7"));
    check();
    const QString download = ReleaseFeed::downloadsPath + QStringLiteral("stable/vendral-1.3.0-7.tar.gz");
    service().holdAnswers("GET", download);
    controller->confirmPresentedPrompt();
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", download) == 1; }));
    controller->dismissPrompt();
    ASSERT_TRUE(testsupport::waitFor([&] { return events(QStringLiteral("update_download_complete")).size() == 1; }));
    EXPECT_FALSE(boolParam(events(QStringLiteral("update_download_complete"))[0], QStringLiteral("download_result")));
    EXPECT_EQ(controller->downloader().state(), AppUpdateDownloader::State::idle());
    EXPECT_EQ(presented(), QStringLiteral("<none>"));
    EXPECT_EQ(controller->updateState(), VersionUpdateState::prompt());
    service().releaseAnswers("GET", download);
    EXPECT_TRUE(installs.isEmpty());
}

// Where no release key can be trusted nothing is asked and nothing offered; a manual check says why.
TEST_F(VersionUpdateControllerTest, SwitchedOffItAsksNothingAndSaysWhy)
{
    publish(QStringLiteral("2.0.0"), QStringLiteral("1"), true);
    controller->setUpdatesUnavailable(QStringLiteral("no release key"));
    EXPECT_EQ(check(Trigger::Startup), std::nullopt);
    const Outcome outcome = testsupport::runTask(controller->checkForUpdatesManually());
    EXPECT_EQ(outcome.kind, Outcome::Kind::Failed);
    EXPECT_EQ(outcome.message, QStringLiteral("no release key"));
    EXPECT_EQ(testsupport::runTask(controller->startupReleaseRequirement({})).kind, StartupUpdateRequirement::Kind::None);
    EXPECT_EQ(presented(), QStringLiteral("<none>"));
    EXPECT_EQ(versionRequests(), 0);
}

TEST_F(VersionUpdateControllerTest, TheDownloadAddressIsTheParsedURLElseTheRawTextMadeIntoOne)
{
    struct Case
    {
        const char *name;
        std::optional<QUrl> direct;
        std::optional<QString> raw;
        std::optional<QUrl> expected;
        const char *logLine;
    };
    const QUrl direct(QStringLiteral("https://dl.example/direct.tar.gz"));
    const Case cases[] = {
        {"the parsed URL wins over the raw text", direct, QStringLiteral("https://dl.example/raw.tar.gz"), direct,
         "update prompt resolved direct url: "},
        {"a raw text trimmed", std::nullopt, QStringLiteral(" \n https://dl.example/v.tar.gz\t\n"),
         QUrl(QStringLiteral("https://dl.example/v.tar.gz")), "update prompt resolved raw url: "},
        {"control and invisible characters dropped", std::nullopt,
         QStringLiteral("https://dl.example/v\u200B1\u0007.tar\uFEFF.gz"), QUrl(QStringLiteral("https://dl.example/v1.tar.gz")),
         "update prompt resolved cleaned url: "},
        {"inner spaces encoded", std::nullopt, QStringLiteral("https://dl.example/a b.tar.gz"),
         QUrl(QStringLiteral("https://dl.example/a%20b.tar.gz")), "update prompt resolved encoded url: "},
        {"no address", std::nullopt, std::nullopt, std::nullopt, "update prompt raw download url missing"},
        {"a blank address", std::nullopt, QStringLiteral(" \n "), std::nullopt, "update prompt raw download url missing"},
        {"no URL at all", std::nullopt, QStringLiteral("not a url"), std::nullopt,
         "update prompt failed to resolve download url from raw string"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppReleaseInfo release;
        release.downloadURL = c.direct;
        release.rawDownloadURL = c.raw;
        LogCapture log;
        EXPECT_EQ(controller->resolveDownloadURL(release), c.expected);
        EXPECT_TRUE(log.allText().contains(QLatin1String(c.logLine))) << log.allText().toStdString();
    }
}

TEST_F(VersionUpdateControllerTest, TheStartUpLookClassifiesWithoutTouchingThePrompt)
{
    using Kind = StartupUpdateRequirement::Kind;
    struct Case
    {
        const char *version;
        bool forced;
        Kind kind;
    };
    for (const Case &c :
         {Case{"1.3.0", true, Kind::Forced}, Case{"1.3.0", false, Kind::Recommended}, Case{"1.2.0", true, Kind::None}}) {
        SCOPED_TRACE(c.version);
        publish(QString::fromLatin1(c.version), QStringLiteral("120"), c.forced);
        EXPECT_EQ(testsupport::runTask(controller->startupReleaseRequirement({})).kind, c.kind);
    }
    service().state().releases().withdraw(QStringLiteral("stable"));
    service().state().releases().publish(QStringLiteral("beta"), ReleaseFeed::Release{});
    EXPECT_EQ(testsupport::runTask(controller->startupReleaseRequirement({})).kind, Kind::None);
    EXPECT_EQ(presented(), QStringLiteral("<none>"));
    EXPECT_EQ(controller->latestAvailableRelease(), std::nullopt);
    for (const auto &event : reporter.events())
        EXPECT_FALSE(event.name.startsWith(QStringLiteral("update_"))) << event.name.toStdString();
}
