#include "tests/app/AppShellFixture.h"
#include "tests/dictation/StartedTask.h"
#include "tests/support/LogCapture.h"

#include "account/UserAuthManager.h"
#include "core/HotwordCacheSnapshot.h"
#include "core/PersonaConfig.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dictation/RodaRetryCenter.h"
#include "feedback/PendingResultFeedbackStore.h"
#include "overlays/RecordingViewModel.h"
#include "referral/FissionStore.h"
#include "services/AppDomainKey.h"
#include "services/CancelledCall.h"
#include "services/HTTPAPIRequest.h"
#include "services/SessionAuthority.h"
#include "settings/SettingsViewModel.h"
#include "speech/OfflineRecordingStore.h"
#include "tools/dev-service/HotwordBook.h"
#include "ui/overlays/PersonaToastController.h"
#include "usage/UsageStore.h"

#include "orv/OrvNetworkManager.h"

#include "async/CancellationToken.h"
#include "async/Error.h"
#include "async/PostedWaits.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

PersonaConfig customPersona(const QString &id, const QString &name)
{
    PersonaConfig persona = PersonaConfig::builtinPersonas().constFirst();
    persona.id = id;
    persona.name = name;
    persona.builtinKey.reset();
    persona.isBuiltin = false;
    return persona;
}

HotwordCacheSnapshot hotwords(const QStringList &words)
{
    HotwordCacheSnapshot snapshot;
    for (const QString &word : words) {
        HotwordEntry entry;
        entry.text = word;
        snapshot.items.append(entry);
    }
    snapshot.usedCount = words.size();
    snapshot.maxCount = 500;
    return snapshot;
}

QStringList hotwordTexts(const SettingsStore &store)
{
    return store.settings().polisherHotwords;
}

QString signedInUser(AppEnvironment &environment)
{
    return environment.authManager->currentSession()->userID;
}

} // namespace

using AppEnvironmentTest = AppShellTest;
using devservice::DevResponse;

// The dictation reaches the very objects the rest of the program uses: one store of kept
// recordings, one device id, the program's sign-in manager as the request layer's authority.
TEST_F(AppEnvironmentTest, EveryServiceIsMadeOnceAndShared)
{
    buildEnvironment();
    const DictationEnvironment dictation = app().dictationEnvironment();
    EXPECT_EQ(&dictation.offlineStore, app().offlineRecordingStore.get());
    EXPECT_EQ(&dictation.retryCenter, app().retryCenter.get());
    EXPECT_EQ(&dictation.settingsStore, app().settingsStore.get());
    EXPECT_EQ(&dictation.recordingViewModel, app().recordingViewModel.get());
    EXPECT_EQ(dictation.deviceID, app().deviceID);
    EXPECT_FALSE(app().deviceID.isEmpty());
    EXPECT_EQ(SessionAuthority::current(), app().sessionAuthority);
}

// After a dictation the referral status and then the wallets are asked again: the sidebar's
// points follow the dictations.
TEST_F(AppEnvironmentTest, ADictationRefreshesTheWallets)
{
    buildEnvironment();
    ASSERT_TRUE(signIn());
    settle();
    // A refresh while the sign-in's own still loads joins it and asks nothing.
    ASSERT_TRUE(waitFor([&] { return !app().fissionStore->isLoadingStatus() && !app().fissionStore->isLoadingWallets(); }));
    const QString walletsPath = QStringLiteral("/agent-assetmgr/api/v1/wallets");
    const qsizetype before = service().receivedRequests(walletsPath).size();
    app().dictationEnvironment().refreshReferralStatus();
    ASSERT_TRUE(waitFor([&] { return service().receivedRequests(walletsPath).size() == before + 1; }));
    settle();
}

// A user's cached hot words and personas are applied at sign-in; another user signing in finds
// none of them, nor the unsaved dictionary text.
TEST_F(AppEnvironmentTest, AnotherUserFindsNothingOfThePreviousUser)
{
    buildEnvironment();
    ASSERT_TRUE(signIn());
    const QString first = signedInUser(app());
    EXPECT_EQ(app().settingsStore->activeUserID(), first);
    app().settingsStore->applyHotwordSnapshot(hotwords({QStringLiteral("alpha")}), first, true);
    app().settingsStore->updatePersonas({customPersona(QStringLiteral("p-1"), QStringLiteral("Mine"))}, QStringLiteral("p-1"));
    app().dictionaryDraftRuntimeStore->setDraftText(QStringLiteral("half-typed word"));
    app().settingsViewModel->setPersonaEditorName(QStringLiteral("half-typed persona"));

    ASSERT_TRUE(signIn(QStringLiteral("13900000000")));
    ASSERT_TRUE(waitFor([&] { return app().settingsStore->activeUserID() == signedInUser(app()); }));
    EXPECT_NE(signedInUser(app()), first);
    EXPECT_FALSE(hotwordTexts(*app().settingsStore).contains(QStringLiteral("alpha")));
    EXPECT_NE(app().settingsStore->settings().activePersonaID, QStringLiteral("p-1"));
    EXPECT_TRUE(app().dictionaryDraftRuntimeStore->draftText().isEmpty());
    EXPECT_NE(app().settingsViewModel->personaEditorName(), QStringLiteral("half-typed persona"));
    EXPECT_FALSE(app().settingsViewModel->isEditingDraftPersona());
}

TEST_F(AppEnvironmentTest, SignOutClearsTheUsersStateAndKeepsTheirRecordings)
{
    buildEnvironment();
    ASSERT_TRUE(signIn());
    app().settingsStore->applyHotwordSnapshot(hotwords({QStringLiteral("alpha")}), signedInUser(app()), true);
    OfflineRecordingStore &kept = *app().offlineRecordingStore;
    ASSERT_TRUE(kept.add(QByteArrayLiteral("RIFF"), OfflineTranscriptionItem(), std::nullopt));
    ASSERT_FALSE(kept.items().isEmpty());

    signOut();
    EXPECT_FALSE(app().settingsStore->activeUserID().has_value());
    EXPECT_TRUE(hotwordTexts(*app().settingsStore).isEmpty());
    EXPECT_EQ(kept.items().size(), 1);
}

// Only a change of user hands the hot words, personas and dictionary text over: a signed-out state
// published again (a sign-in attempt that failed) drops nothing more, and the same user signing in
// again gets their words back from the service.
TEST_F(AppEnvironmentTest, ASignedOutStateAgainDropsNothingAndTheSameUserComesBack)
{
    buildEnvironment();
    ASSERT_TRUE(signIn());
    const QString user = signedInUser(app());
    service().state().hotwords().add(user, QStringLiteral("alpha"));
    app().settingsStore->applyHotwordSnapshot(hotwords({QStringLiteral("alpha")}), user, true);
    app().dictionaryDraftRuntimeStore->setDraftText(QStringLiteral("half-typed word"));

    signOut();
    EXPECT_TRUE(app().dictionaryDraftRuntimeStore->draftText().isEmpty());
    EXPECT_TRUE(hotwordTexts(*app().settingsStore).isEmpty());

    app().dictionaryDraftRuntimeStore->setDraftText(QStringLiteral("typed while signed out"));
    const VozoZovurido signedOut = app().settingsStore->settings();
    app().authManager->signOut(QStringLiteral("The code has expired."));
    settle();
    EXPECT_EQ(app().dictionaryDraftRuntimeStore->draftText(), QStringLiteral("typed while signed out"));
    EXPECT_EQ(app().settingsStore->settings(), signedOut);

    ASSERT_TRUE(signIn());
    EXPECT_EQ(signedInUser(app()), user);
    EXPECT_TRUE(waitFor([&] { return hotwordTexts(*app().settingsStore) == QStringList{QStringLiteral("alpha")}; }));
}

// A persona refresh that is given up is no failure: the one of a user who is no longer signed in
// when the list arrives, and the one that the quit ends (the calls in flight end cancelled, as
// the program has them once its event loop has ended). Neither logs the refresh's failure line.
TEST_F(AppEnvironmentTest, APersonaRefreshGivenUpIsNotLoggedAsAFailure)
{
    const QString listPath = QStringLiteral("/agent-asr/user/personas/v2");
    const QString failureLine = QStringLiteral("Persona refresh from app main failed: ");
    struct Case
    {
        const char *name;
        std::function<void()> giveUp;
    };
    const Case cases[] = {
        {"another user signs in",
         [&] {
             ASSERT_TRUE(signIn(QStringLiteral("13900000000")));
             service().releaseAnswers("GET", listPath);
         }},
        {"the quit", [] { OrvNetworkManager::finishAllSessions(); }},
    };
    buildEnvironment();
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitFor([&] { return !app().hasRunningTasks(); }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().holdAnswers("GET", listPath);
        const qsizetype held = service().heldAnswers("GET", listPath);
        StartedTask<void> refresh(app().refreshPersonas(failureLine));
        ASSERT_TRUE(waitFor([&] { return service().heldAnswers("GET", listPath) == held + 1; }));

        LogCapture log;
        c.giveUp();
        ASSERT_TRUE(waitFor([&] { return refresh.done(); }));
        EXPECT_FALSE(log.allText().contains(failureLine)) << log.allText().toStdString();
    }
    service().releaseAnswers("GET", listPath);
}

// At the program's end the composition root goes before the network's teardown resumes the waits
// that are still posted. A call cancelled meanwhile, resumed only then, runs its response
// interceptors against what is still alive: the failure tracker records the call's end into the
// program's own analytics reporter, which the request layer keeps alive with the analytics
// service, and which posts it to the back end.
TEST_F(AppEnvironmentTest, ACallResumedOnceTheEnvironmentHasGoneTracksIntoALiveReporter)
{
    const QString heldPath = QStringLiteral("/held");
    service().addRoute("GET", heldPath, [](const devservice::DevRequest &) { return DevResponse::envelope(QJsonObject()); });
    service().holdAnswers("GET", heldPath);
    auto environment = std::make_unique<AppEnvironment>(*platform, configuration(), clock);
    environment->authManager->acceptUserAgreements();
    settle();
    ASSERT_TRUE(environment->analyticsService->isConfigured());

    async::CancellationSource cancellation;
    StartedTask<OrvRawResponse> call(OrvNetworkManager::shared().requestRaw(
        HTTPAPIRequest(AppDomainKey::asrApiKey, heldPath, OrvHTTPMethod::get(), QJsonObject()), cancellation.token()));
    ASSERT_TRUE(waitFor([&] { return service().heldAnswers("GET", heldPath) == 1; }));
    cancellation.cancel();
    environment.reset();
    async::resumePostedWaitsNow();
    ASSERT_TRUE(call.done());
    EXPECT_TRUE(isCancelledCall(call.error())) << async::describeError(call.error()).toStdString();

    const auto trackedTheCall = [&] {
        for (const devservice::DevRequest &batch : service().receivedRequests(QStringLiteral("/analytics/events"))) {
            for (const QJsonValue &event : batch.jsonBody().value(QStringLiteral("events")).toArray()) {
                const QJsonObject params = event.toObject().value(QStringLiteral("params")).toObject();
                if (event.toObject().value(QStringLiteral("event")).toString() == QStringLiteral("apm")
                    && params.value(QStringLiteral("path")).toString() == heldPath)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(waitFor(trackedTheCall));
    service().releaseAnswers("GET", heldPath);
}

// A record with the streaming preview off is put back to streaming, once, with a log line.
TEST_F(AppEnvironmentTest, StreamingPreviewSwitchedOffIsRestored)
{
    buildEnvironment();
    settle();
    LogCapture log;
    app().settingsStore->update([](VozoZovurido &settings) { settings.streamingPreviewMode = StreamingPreviewMode::disabled; });
    settle();
    EXPECT_EQ(app().settingsStore->settings().streamingPreviewMode, StreamingPreviewMode::streaming);
    EXPECT_EQ(log.allText().count(QStringLiteral("Streaming preview disabled in settings; restoring .streaming mode.")), 1);
    EXPECT_TRUE(app().recordingViewModel->isStreamingEnabled());
}

// Analytics follows the agreement decision: configured once, on the first acceptance, with the
// first-launch report; a refusal only switches recording off.
TEST_F(AppEnvironmentTest, AgreementDecisionDrivesAnalytics)
{
    buildEnvironment();
    settle();
    EXPECT_FALSE(app().analyticsService->isConfigured());
    EXPECT_FALSE(app().analyticsService->trackingEnabled());

    app().authManager->acceptUserAgreements();
    settle();
    EXPECT_TRUE(app().analyticsService->isConfigured());
    EXPECT_TRUE(app().analyticsService->trackingEnabled());
    ASSERT_EQ(appEvents(QStringLiteral("app_launch")).size(), 1);
    EXPECT_EQ(appEvents(QStringLiteral("app_launch")).constFirst().params.value(QStringLiteral("is_first_time")),
              AnalyticsValue(true));

    app().authManager->declineUserAgreements();
    settle();
    EXPECT_FALSE(app().analyticsService->trackingEnabled());
    app().authManager->acceptUserAgreements();
    settle();
    EXPECT_TRUE(app().analyticsService->trackingEnabled());
    EXPECT_EQ(appEvents(QStringLiteral("app_launch")).size(), 1);
}

// A persona shortcut switches only to another existing persona while switching is on, and then
// tells the user and records the switch.
TEST_F(AppEnvironmentTest, PersonaShortcutSwitchesOnlyWhenItShould)
{
    buildEnvironment();
    settle();
    const QList<PersonaConfig> personas = PersonaConfig::builtinPersonas().mid(0, 2)
        + QList<PersonaConfig>{customPersona(QStringLiteral("c-1"), QStringLiteral("Custom"))};
    app().settingsStore->updatePersonas(personas, personas.at(0).id);
    app().authManager->acceptUserAgreements();
    settle();

    struct Case
    {
        const char *name;
        bool switchEnabled;
        int index;
        bool switches;
    };
    const Case cases[] = {
        {"switching off", false, 1, false}, {"no persona there", true, 3, false}, {"negative position", true, -1, false},
        {"already active", true, 0, false}, {"another persona", true, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app().settingsStore->update([&](VozoZovurido &settings) {
            settings.personaHotkeySwitchEnabled = c.switchEnabled;
            settings.activePersonaID = personas.at(0).id;
        });
        const qsizetype eventsBefore = appEvents(QStringLiteral("persona_switch")).size();
        app().handlePersonaShortcut(c.index);
        EXPECT_EQ(app().settingsStore->settings().activePersonaID, c.switches ? personas.at(c.index).id : personas.at(0).id);
        EXPECT_EQ(appEvents(QStringLiteral("persona_switch")).size(), eventsBefore + (c.switches ? 1 : 0));
    }
}

// Under a umask that leaves new files readable by all, the settings (with the usage record and the
// history) and the stores of kept recordings and pending feedback are 0600 in 0700 folders, and a
// settings file an older run left readable is tightened at start.
TEST_F(AppEnvironmentTest, EveryStoreKeepsItsFilesToTheUser)
{
    const mode_t previousMask = ::umask(022);
    const QString settingsPath = world.settingsFilePath();
    QDir().mkpath(QFileInfo(settingsPath).absolutePath());
    QFile older(settingsPath);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly) && older.write("{}") == 2);
    older.close();
    ASSERT_TRUE(older.setPermissions(older.permissions() | QFile::ReadOther));

    buildEnvironment();
    ASSERT_TRUE(signIn());
    app().usageStore->recordInjectionFailure(QStringLiteral("history text"), std::nullopt, std::nullopt);
    app().usageStore->waitForWrites();
    const std::optional<OfflineTranscriptionItem> kept = app().offlineRecordingStore->add(
        QByteArrayLiteral("RIFF"), OfflineTranscriptionItem(), std::nullopt);
    ASSERT_TRUE(kept);
    PendingResultFeedbackItem feedback;
    feedback.id = QUuid::createUuid();
    feedback.transcriptText = QStringLiteral("a transcript");
    feedback.feedbackText = QStringLiteral("wrong word");
    feedback.historyTimestamp = feedback.createdAt = QDateTime::currentDateTimeUtc();
    app().pendingResultFeedbackStore->insert(feedback);
    app().pendingResultFeedbackStore->persist();
    ::umask(previousMask);

    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QStringList privateFolders{QFileInfo(settingsPath).absolutePath(), dataFolder + QStringLiteral("/Pellin")};
    const QStringList expectedFiles{settingsPath, app().offlineRecordingStore->metadataPath(),
                                    app().offlineRecordingStore->audioFilePath(*kept),
                                    app().pendingResultFeedbackStore->metadataPath()};
    for (const QString &file : expectedFiles)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    for (const QString &folder : privateFolders) {
        EXPECT_FALSE(QFile::permissions(folder) & others) << folder.toStdString();
        QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QFileInfo entry(entries.next());
            const QFile::Permissions owner = entry.isDir() ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                           : QFile::ReadOwner | QFile::WriteOwner;
            EXPECT_EQ(entry.permissions() & (owner | others), owner) << entry.filePath().toStdString();
        }
    }
}
