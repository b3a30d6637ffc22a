#include "tests/app/AppShellFixture.h"
#include "tests/dictation/StartedTask.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include "account/UserAuthManager.h"
#include "app/AppTermination.h"
#include "app/DashboardHost.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/WAVData.h"
#include "core/HotkeyDescriptor.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "dashboard/AccountPanelNav.h"
#include "dashboard/DashboardWindowCloseInterceptionController.h"
#include "dashboard/DashboardWindowState.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dictation/CoordinatorState.h"
#include "dictation/RetryOperations.h"
#include "dictation/RodaCoordinator.h"
#include "dictation/RodaRetryCenter.h"
#include "dictation/TranscriptionProcessing.h"
#include "onboarding/NewUserFlags.h"
#include "onboarding/OnboardingManager.h"
#include "overlays/RecordingViewModel.h"
#include "platform/KeyEvent.h"
#include "platform/testing/FakeAudioCaptureBackend.h"
#include "platform/testing/FakeAudioDeviceSystem.h"
#include "platform/testing/FakeGlobalKeyboard.h"
#include "platform/testing/FakeProcessSessionFacts.h"
#include "speech/OfflineRecordingStore.h"
#include "speech/OfflineTranscriptionItem.h"
#include "tools/dev-service/DevServiceState.h"
#include "tools/dev-service/RecognitionStreamScript.h"
#include "tools/dev-service/UserDirectory.h"
#include "ui/dashboard/history/RodaMessageRow.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/shell/OnboardingWindow.h"
#include "ui/shell/SettingsHostView.h"
#include "ui/widgets/ElidedTextLine.h"
#include "usage/UsageHistoryEntry.h"
#include "usage/UsageStore.h"

#include <QCoroTask>

#include <QAbstractButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

using AppDelegateTest = AppShellTest;

namespace {

SettingsHostView::Content hostContent(AppDelegate &delegate)
{
    return delegate.settingsWindow()->findChild<SettingsHostView *>()->content();
}

} // namespace

// Signed out at launch: the dashboard window opens on the sign-in gate in its compact size and
// no dictation can start.
TEST_F(AppDelegateTest, FirstLaunchSignedOutOpensTheGate)
{
    launch();
    ASSERT_TRUE(waitFor([&] { return delegate().settingsWindow() && delegate().settingsWindow()->isVisible(); }));
    EXPECT_EQ(hostContent(delegate()), SettingsHostView::Content::SignInGate);
    EXPECT_TRUE(delegate().hasResolvedInitialStartupPresentation());
    EXPECT_FALSE(delegate().isCoordinatorRunning());
    EXPECT_EQ(delegate().settingsWindow()->minimumWidth(), 980);
    EXPECT_EQ(delegate().settingsWindow()->maximumHeight(), 800);
}

// Dictation runs exactly while someone is signed in.
TEST_F(AppDelegateTest, DictationRunsWhileSignedIn)
{
    launch();
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));
    signOut();
    ASSERT_TRUE(waitFor([&] { return !delegate().isCoordinatorRunning(); }));
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));
}

// A user who still needs onboarding gets the onboarding window; the dashboard waits behind it.
// Closing it by hand quits; finishing it shows the dashboard and drops the practice instruction.
TEST_F(AppDelegateTest, OnboardingComesFirstAndHandsOverToTheDashboard)
{
    launch();
    ASSERT_TRUE(signIn());
    delegate().applicationDidBecomeActive();
    ASSERT_TRUE(waitFor([&] { return delegate().onboardingWindow() != nullptr; }));
    EXPECT_TRUE(delegate().onboardingWindow()->isVisible());
    EXPECT_TRUE(!delegate().settingsWindow() || !delegate().settingsWindow()->isVisible());

    app().settingsStore->update(
        [](VozoZovurido &settings) { settings.polisherCustomInstruction = QStringLiteral("帮我翻译成英文"); });
    OnboardingManager::markOnboardingCompleted(app().authManager->currentSession()->userID, *app().defaults);
    delegate().closeOnboardingWindow();
    ASSERT_TRUE(waitFor([&] { return delegate().settingsWindow() && delegate().settingsWindow()->isVisible(); }));
    EXPECT_EQ(delegate().onboardingWindow(), nullptr);
    EXPECT_TRUE(app().settingsStore->settings().polisherCustomInstruction.isEmpty());
    EXPECT_EQ(hostContent(delegate()), SettingsHostView::Content::Dashboard);
}

TEST_F(AppDelegateTest, ClosingOnboardingByHandQuits)
{
    launch();
    ASSERT_TRUE(signIn());
    delegate().applicationDidBecomeActive();
    ASSERT_TRUE(waitFor([&] { return delegate().onboardingWindow() != nullptr; }));
    QSignalSpy quit(&delegate(), &AppDelegate::terminationRequested);
    delegate().onboardingWindow()->close();
    EXPECT_TRUE(waitFor([&] { return quit.count() == 1; }));
}

// Quitting waits for the dashboard while it holds unsaved edits; once approved it goes ahead and
// releases the windows, the tray item and the dictation.
TEST_F(AppDelegateTest, QuittingAsksTheDashboardThenReleasesEverything)
{
    launch();
    ASSERT_TRUE(signIn());
    DashboardWindowCloseInterceptionController &interception = *app().dashboardWindowCloseInterceptionController;
    QSignalSpy asked(&interception, &DashboardWindowCloseInterceptionController::appTerminationRequestSubject);
    interception.shouldInterceptAppTermination = true;
    EXPECT_FALSE(delegate().applicationShouldTerminate());
    EXPECT_EQ(asked.count(), 1);
    EXPECT_FALSE(delegate().isTerminating());

    delegate().approveAppTerminationFromDashboard();
    EXPECT_TRUE(delegate().applicationShouldTerminate());
    LogCapture log;
    delegate().applicationWillTerminate();
    EXPECT_FALSE(delegate().isCoordinatorRunning());
    EXPECT_EQ(delegate().settingsWindow(), nullptr);
    EXPECT_EQ(delegate().statusItemController(), nullptr);
    const QString text = log.allText();
    EXPECT_LT(text.indexOf(QStringLiteral("应用即将终止，开始清理资源")), text.indexOf(QStringLiteral("资源清理完成")));
}

// Requests to quit are carried out on the event loop's next pass: those made before it count as
// one, one that the dashboard holds back leaves the next to ask again, and once the program quits
// further requests change nothing.
TEST_F(AppDelegateTest, QuitRequestsAreCarriedOutOnTheNextPassAndOnce)
{
    launch();
    AppTermination termination(delegate());
    QSignalSpy ended(&termination, &AppTermination::finished);
    DashboardWindowCloseInterceptionController &interception = *app().dashboardWindowCloseInterceptionController;
    QSignalSpy asked(&interception, &DashboardWindowCloseInterceptionController::appTerminationRequestSubject);
    interception.shouldInterceptAppTermination = true;

    termination.request();
    Q_EMIT delegate().terminationRequested();
    EXPECT_EQ(asked.count(), 0) << "carried out inside the request";
    settle();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_FALSE(delegate().isTerminating());
    termination.request();
    settle();
    EXPECT_EQ(asked.count(), 2);

    delegate().approveAppTerminationFromDashboard();
    termination.request();
    settle();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(delegate().isTerminating());
    EXPECT_EQ(delegate().statusItemController(), nullptr);
    const LogCapture log;
    termination.request();
    settle();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(asked.count(), 2);
    EXPECT_FALSE(log.allText().contains(QStringLiteral("应用即将终止"))) << "cleaned up twice";
}

// URLs that are no sign-in redirect are ignored, yet the dashboard comes forward, and the launch
// counts as a URL callback from then on.
TEST_F(AppDelegateTest, OpenedUrlsBringTheDashboardForward)
{
    launch();
    delegate().settingsWindow()->hide();
    delegate().openURLs({QUrl(QStringLiteral("https://example.com/elsewhere"))});
    EXPECT_EQ(delegate().initialLaunchContext(), LaunchContext::UrlCallbackLaunch);
    EXPECT_TRUE(waitFor([&] { return delegate().settingsWindow() && delegate().settingsWindow()->isVisible(); }));
}

// A manual microphone switch waits while a dictation is under way; a stored microphone that is
// gone at launch is forgotten.
TEST_F(AppDelegateTest, MicrophoneChoiceFollowsTheDictationAndThePresentDevices)
{
    {
        AppEnvironment probe(*platform, configuration(), clock, &appReporter);
        probe.settingsStore->updateSelectedInputDeviceUID(QStringLiteral("unplugged-mic"));
    }
    launch();
    EXPECT_FALSE(app().settingsStore->settings().selectedInputDeviceUID.has_value());
    AudioInputDeviceManager &manager = *app().audioInputDeviceManager;
    const std::pair<RecordingStatus, bool> cases[] = {
        {RecordingStatus(), true},
        {RecordingStatus::listening(), false},
        {RecordingStatus::transcribing(), false},
        {RecordingStatus::error(QStringLiteral("no network")), true},
    };
    for (const auto &[status, allowed] : cases) {
        app().recordingViewModel->setStatus(status);
        EXPECT_EQ(manager.manualSwitchAllowedChecker(), allowed);
    }
}

// A silent start at login needs the tray to come back from: without one the dashboard shows.
TEST_F(AppDelegateTest, SilentStartWithoutATrayShowsTheDashboard)
{
    static_cast<FakeProcessSessionFacts &>(*platform->processSessionFacts)
        .processArguments.append(QStringLiteral("--auto-launch"));
    {
        AppEnvironment earlierRun(*platform, configuration(), clock, &appReporter);
        ASSERT_TRUE(signIn(earlierRun));
        earlierRun.settingsStore->update([](VozoZovurido &settings) { settings.suppressHomeOnAutoLaunch = true; });
        OnboardingManager::markOnboardingCompleted(earlierRun.authManager->currentSession()->userID, *earlierRun.defaults);
    }
    launch();
    EXPECT_EQ(delegate().initialLaunchContext(), LaunchContext::AutoLaunch);
    ASSERT_TRUE(waitFor([&] { return delegate().settingsWindow() && delegate().settingsWindow()->isVisible(); }));
    EXPECT_EQ(hostContent(delegate()), SettingsHostView::Content::Dashboard);
}

// What the user dragged the window to stays through the view's re-renders and sign-in changes.
TEST_F(AppDelegateTest, UsersResizeOfTheDashboardStays)
{
    launch();
    ASSERT_TRUE(waitFor([&] { return delegate().settingsWindow() && delegate().settingsWindow()->isVisible(); }));
    DashboardWindow &window = *delegate().settingsWindow();
    window.resize(1010, 640);
    const QString phone = QString::fromLatin1(devservice::UserDirectory::testPhoneNumber);
    EXPECT_FALSE(QCoro::waitFor(app().authManager->login(phone, QStringLiteral("999999"))));
    settle();
    delegate().showSettingsWindow(false, false);
    settle();
    EXPECT_EQ(window.size(), QSize(1010, 640));
}

namespace {

const QString batchPath = QStringLiteral("/agent-asr/proxy/asr-hub/batch");
const QString microphoneUID = QStringLiteral("mic");
// Right Ctrl, which plays the Fn key.
constexpr quint16 fnKeyCode = 63;

// A second of a 440 Hz tone at 16 kHz mono.
RecordedClip spokenClip()
{
    QByteArray pcm(16000 * 2, Qt::Uninitialized);
    for (int i = 0; i < 16000; ++i)
        qToLittleEndian<qint16>(qint16(12000 * std::sin(2 * M_PI * 440 * i / 16000.0)), pcm.data() + i * 2);
    return RecordedClip{makeWAVData(pcm, 16000, 1), 1.0, pcm, 16000, 1};
}

QList<UsageHistoryEntry> failureRows(const UsageStore &store)
{
    QList<UsageHistoryEntry> rows;
    for (const UsageHistoryEntry &entry : store.history()) {
        if (entry.kind == UsageHistoryEntry::Kind::dictationFailure)
            rows.append(entry);
    }
    return rows;
}

} // namespace

class DictationLifecycleTest : public AppShellTest
{
protected:
    // Signs in, and starts processing a released dictation of the editor whose batch recognition
    // the service holds unanswered.
    void startHeldDictation()
    {
        launch();
        ASSERT_TRUE(signIn());
        ASSERT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));
        processHeldDictation();
    }

    // Starts processing such a dictation on the running coordinator.
    void processHeldDictation()
    {
        service().holdAnswers("POST", batchPath);
        DictationRequest request;
        request.requestID = QUuid::createUuid().toString(QUuid::Id128);
        request.sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        request.targetApp = RunningApplication{4242, QStringLiteral("gedit"), QStringLiteral("Gedit")};
        RodaCoordinator &coordinator = *delegate().coordinator();
        m_processing = std::make_unique<StartedTask<void>>(
            coordinator.processing().processTranscription(spokenClip(), request, clock->now(), false));
        ASSERT_TRUE(waitFor([&] { return service().heldAnswers("POST", batchPath) == 1; }));
    }

    // A microphone, "mic", as the default input, playing a tone.
    FakeAudioCaptureBackend &plugMicrophone()
    {
        auto &microphone = static_cast<FakeAudioCaptureBackend &>(*platform->audioCapture);
        microphone.addDevice(microphoneUID, QStringLiteral("Microphone"),
                             AudioCaptureFormat{16000, 1, AudioCaptureFormat::SampleType::Int16},
                             FakeAudioCaptureBackend::sine(440, 0.5));
        auto &devices = static_cast<FakeAudioDeviceSystem &>(*platform->audioDevices);
        devices.plug(FakeAudioDeviceSystem::input(1, QStringLiteral("Microphone"), microphoneUID));
        devices.setDefaultInput(1);
        return microphone;
    }

    // The dictation key (Right Ctrl, the Fn key) going down or up, as the keyboard reports it.
    void fnKey(bool down)
    {
        auto &keyboard = static_cast<FakeGlobalKeyboard &>(*platform->globalKeyboard);
        keyboard.liveFlags = down ? HotkeyDescriptor::eventFnFlag : 0;
        KeyEvent event;
        event.type = KeyEvent::Type::FlagsChanged;
        event.keyCode = fnKeyCode;
        event.modifierFlags = keyboard.liveFlags;
        event.timestamp = clock->now();
        keyboard.send(FakeGlobalKeyboard::Road::GlobalMonitor, event);
    }

    // Retries the failure row's dictation: it is recognised, and its kept recording goes.
    void expectTheRetryRecognises(const UsageHistoryEntry &row, const QUuid &keptID)
    {
        app().retryCenter->retryFailedDictation(row.id);
        ASSERT_TRUE(waitFor([&] { return failureRows(*app().usageStore).isEmpty() && !app().usageStore->history().isEmpty(); }));
        EXPECT_EQ(app().usageStore->history().constFirst().kind, UsageHistoryEntry::Kind::dictation);
        EXPECT_FALSE(app().offlineRecordingStore->item(keptID));
    }

    void TearDown() override
    {
        service().releaseAnswers("POST", batchPath);
        if (m_processing) {
            EXPECT_TRUE(waitFor([&] { return m_processing->done(); }));
        }
        AppShellTest::TearDown();
    }

    std::unique_ptr<StartedTask<void>> m_processing;
};

// Signing out while a dictation is processed settles it as the leaving user's: the next user finds
// nothing of it, also once its recognition is answered, and when its user signs in again the
// failure row and the recording are back and the retry delivers.
TEST_F(DictationLifecycleTest, SignOutDuringProcessingKeepsTheDictationForItsUserAlone)
{
    startHeldDictation();
    signOut();
    EXPECT_FALSE(delegate().isCoordinatorRunning());
    ASSERT_EQ(app().offlineRecordingStore->items().size(), 1);

    ASSERT_TRUE(signIn(QStringLiteral("13900000000")));
    ASSERT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));
    service().releaseAnswers("POST", batchPath);
    ASSERT_TRUE(waitFor([&] { return m_processing->done(); }));
    settle();
    EXPECT_TRUE(app().usageStore->history().isEmpty());
    EXPECT_EQ(service().receivedRequests(batchPath).size(), 1);
    const QUuid keptID = app().offlineRecordingStore->items().keys().constFirst();

    signOut();
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));
    const QList<UsageHistoryEntry> rows = failureRows(*app().usageStore);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(QUuid::fromString(rows.constFirst().extraValue(QStringLiteral("retry_id"))), keptID);
    ASSERT_TRUE(app().offlineRecordingStore->item(keptID));

    expectTheRetryRecognises(rows.constFirst(), keptID);
    EXPECT_EQ(service().receivedRequests(batchPath).size(), 2);
}

// Quitting while a dictation is processed keeps it: at the next start it is in the history with
// its recording, and its retry recognises it.
TEST_F(DictationLifecycleTest, QuitDuringProcessingKeepsTheDictationForARetryAtTheNextStart)
{
    startHeldDictation();
    quitAndRelaunch();
    ASSERT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));

    const QList<UsageHistoryEntry> rows = failureRows(*app().usageStore);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.constFirst().context.appName, QStringLiteral("gedit"));
    const QUuid keptID = QUuid::fromString(rows.constFirst().extraValue(QStringLiteral("retry_id")));
    ASSERT_TRUE(app().offlineRecordingStore->item(keptID));

    service().releaseAnswers("POST", batchPath);
    expectTheRetryRecognises(rows.constFirst(), keptID);
}

// The quit confirmed in the dashboard's question about an unsaved dictionary draft while a
// dictation is processed. The quit waits for the dictation on an event loop of its own, where the
// question's card fades out and goes: that is after the click on the card's button has been
// handled, not inside it. The dictation is kept.
TEST_F(DictationLifecycleTest, QuitConfirmedInTheDashboardRunsOnceTheClickIsOver)
{
    startHeldDictation();
    OnboardingManager::markOnboardingCompleted(app().authManager->currentSession()->userID, *app().defaults);
    delegate().showSettingsWindow(true, false);
    ASSERT_TRUE(waitFor([&] {
        const DashboardWindow *window = delegate().settingsWindow();
        const DashboardHost *host = window ? window->findChild<DashboardHost *>() : nullptr;
        return host && host->isVisible();
    }));
    app().dictionaryDraftRuntimeStore->setDraftText(QStringLiteral("not saved yet"));
    // As the program does: termination requests are carried out by the quitting sequence.
    AppTermination termination(delegate());
    QSignalSpy ended(&termination, &AppTermination::finished);
    termination.request();
    QAbstractButton *discard = nullptr;
    ASSERT_TRUE(waitFor([&] {
        discard = delegate().settingsWindow()->findChild<QAbstractButton *>(QStringLiteral("dictionaryUnsavedDiscard"));
        return discard && discard->isVisible();
    }));
    EXPECT_FALSE(delegate().isTerminating());

    const QPointer<QAbstractButton> clicked(discard);
    QTest::mouseClick(discard, Qt::LeftButton);
    EXPECT_TRUE(clicked) << "the button was deleted inside its own click";
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
    EXPECT_FALSE(delegate().isCoordinatorRunning());
    EXPECT_EQ(delegate().settingsWindow(), nullptr);
    EXPECT_EQ(app().offlineRecordingStore->items().size(), 1);
}

// The program told to stop (a logout) right after the dictation key went up, before the keyboard
// confirmed the release to the dictation: the recording is kept all the same, as one being
// processed is, and its retry at the next start recognises it.
TEST_F(DictationLifecycleTest, QuitRightAfterTheReleaseKeepsTheDictationForARetryAtTheNextStart)
{
    FakeAudioCaptureBackend &microphone = plugMicrophone();
    launch();
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));
    // The recogniser never answers the end of the stream: the quit finds the dictation unfinished.
    service().state().recognitionStream().scriptAnswer(devservice::RecognitionStreamScript::Answer::silence());

    const CoordinatorState &dictation = delegate().coordinator()->state();
    fnKey(true);
    clock->advance(0.2);
    ASSERT_TRUE(waitFor([&] { return dictation.isRecording; }));
    microphone.play(16000);
    fnKey(false);
    settle();
    ASSERT_TRUE(dictation.isRecording) << "the release reached the dictation before the quit";
    quitAndRelaunch();
    ASSERT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));

    const QList<UsageHistoryEntry> rows = failureRows(*app().usageStore);
    ASSERT_EQ(rows.size(), 1);
    const QUuid keptID = QUuid::fromString(rows.constFirst().extraValue(QStringLiteral("retry_id")));
    const std::optional<OfflineTranscriptionItem> kept = app().offlineRecordingStore->item(keptID);
    ASSERT_TRUE(kept);
    EXPECT_GT(kept->duration, 0.9) << "the speech is in the kept recording";
    expectTheRetryRecognises(rows.constFirst(), keptID);
}

// A failed dictation's row in the dashboard's history offers a retry only for a recording it holds.
// With the offline store's folder taken by a file (which stops root too), the batch recognition
// timing out leaves a row that says the recording could not be kept, with no retry hint, and a
// click on it starts nothing; a kept recording's row still invites its retry and a click starts it.
TEST_F(DictationLifecycleTest, AHistoryRowOffersARetryOnlyForAKeptRecording)
{
    launch();
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));
    // Past the onboarding and the home page's guide for a new user: the home page shows the history.
    const QString userID = app().authManager->currentSession()->userID;
    OnboardingManager::markOnboardingCompleted(userID, *app().defaults);
    NewUserFlags::homeGuideCompleted().write(userID, true, *app().defaults);
    delegate().showSettingsWindow(true, false);
    ASSERT_TRUE(waitFor([&] {
        const DashboardWindow *window = delegate().settingsWindow();
        const DashboardHost *host = window ? window->findChild<DashboardHost *>() : nullptr;
        return host && host->isVisible();
    }));
    const QString storeFolder = app().offlineRecordingStore->directory();
    const auto historyRow = [&](const QUuid &id) -> RodaMessageRow * {
        for (RodaMessageRow *row : delegate().settingsWindow()->findChildren<RodaMessageRow *>()) {
            if (row->message().id == id && row->isVisible())
                return row;
        }
        return nullptr;
    };
    struct Case
    {
        const char *name;
        bool kept;
    };
    for (const Case &c : {Case{"not kept", false}, Case{"kept", true}}) {
        SCOPED_TRACE(c.name);
        if (c.kept) {
            ASSERT_TRUE(QFile::remove(storeFolder) && QDir().mkpath(storeFolder));
        } else {
            ASSERT_TRUE(QDir(storeFolder).removeRecursively());
            testsupport::writeFile(storeFolder, "a file where the folder was");
        }
        // The batch recognition, held by the service, times out.
        const qsizetype failures = failureRows(*app().usageStore).size();
        processHeldDictation();
        clock->advance(15);
        ASSERT_TRUE(waitFor([&] { return m_processing->done(); }));
        service().releaseAnswers("POST", batchPath);
        const QList<UsageHistoryEntry> rows = failureRows(*app().usageStore);
        ASSERT_EQ(rows.size(), failures + 1);
        RodaMessageRow *row = nullptr;
        ASSERT_TRUE(waitFor([&] { return (row = historyRow(rows.constFirst().id)) != nullptr; }));

        const ElidedTextLine *hint = row->findChild<ElidedTextLine *>(QStringLiteral("retryHintText"));
        ASSERT_EQ(hint != nullptr, c.kept);
        if (c.kept) {
            EXPECT_EQ(hint->text(), localizedString(QStringLiteral("roda_dashboard_history_retry_network")));
        } else {
            EXPECT_EQ(row->message().text,
                      localizedFormat(QStringLiteral("app_recording_not_kept_format"),
                                      {localizedString(QStringLiteral("app_network_unavailable"))}));
        }
        EXPECT_EQ(row->contextMenuActions().contains(RodaMessageRow::Action::retry), c.kept);

        LogCapture log;
        QWidget *text = row->findChild<QWidget *>(QStringLiteral("historyRowMain"));
        ASSERT_TRUE(text);
        QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
        settle();
        EXPECT_EQ(log.allText().contains(QStringLiteral("Retry request session=")), c.kept);
        EXPECT_FALSE(log.allText().contains(QStringLiteral("Retry payload missing")));
        ASSERT_TRUE(waitFor([&] { return !delegate().coordinator()->retry().isRetrying(rows.constFirst().id); }));
    }
}

// The dictation key pressed while the quit waits for the dictation being processed, held until
// the wait is over or released within it: no microphone and no recognition socket opens, and the
// dictation being processed is kept for a retry at the next start all the same.
TEST_F(DictationLifecycleTest, AKeyPressedWhileTheQuitWaitsRecordsNothing)
{
    FakeAudioCaptureBackend &microphone = plugMicrophone();
    launch();
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));
    for (const bool releasedWithinTheWait : {false, true}) {
        SCOPED_TRACE(releasedWithinTheWait ? "released within the wait" : "held until the wait is over");
        processHeldDictation();
        const int starts = microphone.device(microphoneUID)->startAttempts;
        const size_t sockets = service().state().recognitionStream().connections().size();
        const qsizetype kept = failureRows(*app().usageStore).size();
        RodaCoordinator &coordinator = *delegate().coordinator();
        bool pressedWithinTheWait = false;
        bool recordedWithinTheWait = true;
        // The first thing the quit's wait runs: the key goes down and is held past its hold delay;
        // once the coordinator has had the key's events, it may go up again.
        const auto nextPass = [&](const std::function<void()> &work) {
            QMetaObject::invokeMethod(&delegate(), work, Qt::QueuedConnection);
        };
        nextPass([&] {
            fnKey(true);
            clock->advance(0.2);
            nextPass([&] {
                pressedWithinTheWait = delegate().isTerminating() && coordinator.processing().inFlight().hasRunsInProgress();
                recordedWithinTheWait = coordinator.state().isRecording || microphone.runningStreamCount() > 0;
                if (releasedWithinTheWait) {
                    fnKey(false);
                    clock->advance(0.05);
                }
            });
        });
        quitAndRelaunch();
        ASSERT_TRUE(pressedWithinTheWait);
        EXPECT_FALSE(recordedWithinTheWait);
        EXPECT_EQ(microphone.device(microphoneUID)->startAttempts, starts) << "the microphone opened";
        EXPECT_EQ(service().state().recognitionStream().connections().size(), sockets);
        fnKey(false); // a key held through the quit goes up once the program has gone

        ASSERT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));
        const QList<UsageHistoryEntry> rows = failureRows(*app().usageStore);
        ASSERT_EQ(rows.size(), kept + 1);
        EXPECT_TRUE(
            app().offlineRecordingStore->item(QUuid::fromString(rows.constFirst().extraValue(QStringLiteral("retry_id")))));
        service().releaseAnswers("POST", batchPath);
    }
}

// The microphone's level test, open in the dashboard's settings while the quit waits for the
// dictation being processed: a test running when the quit begins ends at once, closing the
// microphone, and a click on it within the wait opens nothing.
TEST_F(DictationLifecycleTest, TheMicrophoneTestOpensNothingOnceTheQuitHasBegun)
{
    FakeAudioCaptureBackend &microphone = plugMicrophone();
    launch();
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitFor([&] { return delegate().isCoordinatorRunning(); }));
    OnboardingManager::markOnboardingCompleted(app().authManager->currentSession()->userID, *app().defaults);
    delegate().showSettingsWindow(true, false);
    DashboardHost *host = nullptr;
    ASSERT_TRUE(waitFor([&] {
        host = delegate().settingsWindow() ? delegate().settingsWindow()->findChild<DashboardHost *>() : nullptr;
        return host && host->isVisible();
    }));
    host->state().navigation.openSettings(AccountPanelNav::settings);
    QWidget *testButton = nullptr;
    ASSERT_TRUE(waitFor([&] {
        testButton = host->findChild<QWidget *>(QStringLiteral("microphoneTestButton"));
        return testButton && testButton->isVisible();
    }));
    QTest::mouseClick(testButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return microphone.runningStreamCount() == 1; })) << "the test did not open the microphone";
    processHeldDictation();

    bool withinTheWait = false;
    bool closedAtTheQuit = false;
    bool openedWithinTheWait = true;
    // The first thing the quit's wait runs: the test is clicked again, and the clock runs past
    // the delays of its start and of its rebuild.
    QMetaObject::invokeMethod(
        &delegate(),
        [&] {
            withinTheWait = delegate().isTerminating() && delegate().coordinator()->processing().inFlight().hasRunsInProgress();
            closedAtTheQuit = microphone.runningStreamCount() == 0;
            const int starts = microphone.device(microphoneUID)->startAttempts;
            QTest::mouseClick(testButton, Qt::LeftButton);
            clock->advance(2);
            openedWithinTheWait = microphone.runningStreamCount() > 0
                || microphone.device(microphoneUID)->startAttempts != starts;
        },
        Qt::QueuedConnection);
    quitAndRelaunch();
    ASSERT_TRUE(withinTheWait);
    EXPECT_TRUE(closedAtTheQuit) << "the running test kept the microphone open";
    EXPECT_FALSE(openedWithinTheWait) << "a click within the wait opened the microphone";
}

// The quit while a dictation is processed asks the service for nothing: the offline copy it keeps
// does not make the dashboard fetch the usage totals or the history, and nothing else sends a call
// either. Nor does analytics, whose own reporter posts to the service: the events tracked before
// and as the quit begins, whose batching delay runs out while the quit waits for the dictation,
// stay unsent.
// The dictation is kept all the same.
TEST_F(DictationLifecycleTest, TheQuitSendsNoCallToTheService)
{
    ownAnalyticsReporter = true;
    startHeldDictation();
    // Analytics starts: its registration and A/B configuration's fetch arrive, and its first batch
    // waits for the batching delay.
    app().authManager->acceptUserAgreements();
    ASSERT_TRUE(waitFor([&] {
        return !service().receivedRequests(QStringLiteral("/analytics/register")).isEmpty()
            && !service().receivedRequests(QStringLiteral("/analytics/ab-config")).isEmpty();
    })) << "analytics does not post to the service";
    bool quitting = false;
    QStringList sentDuringTheQuit;
    const QMetaObject::Connection watch = QObject::connect(&service(), &devservice::DevService::requestReceived,
                                                           [&](const devservice::DevRequest &request) {
                                                               if (quitting)
                                                                   sentDuringTheQuit.append(request.path);
                                                           });
    // The first thing the quit's wait runs.
    QMetaObject::invokeMethod(
        &delegate(), [&] { app().analyticsService->track(UsageAnalyticsEvent::homepageDismiss()); }, Qt::QueuedConnection);
    quitting = true;
    ASSERT_TRUE(delegate().applicationShouldTerminate());
    delegate().applicationWillTerminate();
    settle();
    quitting = false;
    QObject::disconnect(watch);

    EXPECT_TRUE(sentDuringTheQuit.isEmpty()) << sentDuringTheQuit.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(failureRows(*app().usageStore).size(), 1);
}
