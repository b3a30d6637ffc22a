// Whole dictations through the started coordinator: the push-to-talk callbacks as the hotkey
// layer delivers them, the fake microphone, the dev service's recognition socket, batch route and
// history, the injector into the focused editor, and the usage history as the outcome.
#include "tests/dictation/RecordingFixture.h"

#include "tools/dev-service/BatchRecognitionScript.h"
#include "tools/dev-service/DevResponse.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/HistoryBook.h"

#include "audio/AudioInputDeviceManager.h"
#include "core/Localization.h"
#include "overlays/RecordingViewModel.h"
#include "services/TranscribeHistoryService.h"
#include "usage/UsageDashboardViewModel.h"
#include "usage/UsageHistoryEntry.h"
#include "usage/UsageHistoryRules.h"
#include "usage/UsageStore.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Kind = UsageHistoryEntry::Kind;
using Answer = devservice::RecognitionStreamScript::Answer;

} // namespace

class WholeDictationTest : public RecordingTest
{
protected:
    void SetUp() override
    {
        // Pings often enough that a server which stops answering is noticed within the test.
        streamingTiming = {std::chrono::milliseconds(300), std::chrono::milliseconds(10)};
        RecordingTest::SetUp();
        recordingViewModel.setStreamingEnabled(true);
        focusTextField();
    }

    // Presses push-to-talk, speaks a second and waits until the streaming socket has that audio.
    void pressAndSpeak()
    {
        press();
        ASSERT_TRUE(state().isRecording);
        speak(1.0);
        ASSERT_TRUE(waitFor([this] {
            const auto connection = recognitionScript().lastConnection();
            return connection && connection->audio.size() >= 16000;
        }));
    }

    QList<UsageHistoryEntry> rows(Kind kind) const
    {
        QList<UsageHistoryEntry> matching;
        for (const UsageHistoryEntry &entry : usageStore->history()) {
            if (entry.kind == kind)
                matching.append(entry);
        }
        return matching;
    }

    [[nodiscard]] bool waitForRow(Kind kind, qsizetype count = 1)
    {
        return waitFor([this, kind, count] { return rows(kind).size() >= count; });
    }

    [[nodiscard]] bool delivered(const QString &fragment) const
    {
        for (const QString &text : deliveredTexts()) {
            if (text.contains(fragment, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    devservice::BatchRecognitionScript &batchScript() { return devservice::BatchRecognitionScript::of(service()); }

    // How many recognitions of the session the service recorded in the user's history: each one
    // counts in the user's totals.
    qsizetype recognitionsOf(const QString &sessionID)
    {
        const QList<devservice::DevHistoryRecord> records = service().state().history().records(
            authManager->currentSession()->userID);
        return std::count_if(records.cbegin(), records.cend(),
                             [&sessionID](const devservice::DevHistoryRecord &record) { return record.sessionID == sessionID; });
    }
};

TEST_F(WholeDictationTest, StreamedFinalIsTypedIntoTheEditorAndRecorded)
{
    recognitionScript().scriptAnswer(Answer::final(QStringLiteral("hello from the stream")));
    pressAndSpeak();
    release();

    ASSERT_TRUE(waitForRow(Kind::dictation));
    EXPECT_TRUE(delivered(QStringLiteral("hello from the stream"))) << deliveredTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rows(Kind::dictationFailure).isEmpty());
    EXPECT_EQ(rows(Kind::dictation).constFirst().context.appName, QStringLiteral("gedit"));
    EXPECT_FALSE(state().isRecording);
}

// The selection reads of a dictation copy nothing where nothing can be selected: the field says
// so, or its application does not hold the primary selection. Only a field that does not tell,
// while its application holds the selection, is asked with a copy, once for the dictation's three
// reads.
TEST_F(WholeDictationTest, TheSelectionIsCopiedOnlyWhereOneMayExistAndOnce)
{
    const qint32 editorPid = editor().processIdentifier;
    const struct
    {
        const char *label;
        std::optional<QString> fieldSelection;
        std::optional<qint32> primaryHolder;
        int copies;
    } cases[] = {
        {"the field answers that nothing is selected", QString(), editorPid, 0},
        {"the field does not tell, nobody holds the primary selection", std::nullopt, std::nullopt, 0},
        {"the field does not tell, another application holds the primary selection", std::nullopt, editorPid + 1, 0},
        {"the field does not tell, its application holds the primary selection", std::nullopt, editorPid, 1},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString spoken = QStringLiteral("dictation number %1").arg(++number);
        focusTextField(QString(), c.fieldSelection);
        selectionHolders.primary = c.primaryHolder;
        keys.keys.clear();
        const qsizetype rowsBefore = rows(Kind::dictation).size();
        recognitionScript().scriptAnswer(Answer::final(spoken));
        pressAndSpeak();
        release();

        ASSERT_TRUE(waitForRow(Kind::dictation, rowsBefore + 1));
        EXPECT_TRUE(delivered(spoken)) << deliveredTexts().join(QLatin1Char('|')).toStdString();
        const auto copies = std::count_if(keys.keys.cbegin(), keys.keys.cend(), [](const auto &posted) {
            return posted.key == KeySynthesizer::Key::Insert && posted.down;
        });
        EXPECT_EQ(copies, c.copies);
        ASSERT_TRUE(waitFor([this] { return !state().activeRequestID; }));
    }
}

TEST_F(WholeDictationTest, SocketFailuresFallBackToTheBatchRecognitionOfTheWholeRecording)
{
    struct Case
    {
        const char *name;
        Answer answer;
    };
    const QList<Case> cases{
        {"dropped socket", Answer::drop()},
        {"error frame",
         Answer::error(QJsonObject{{QStringLiteral("code"), 500}, {QStringLiteral("message"), QStringLiteral("boom")}})},
    };
    qsizetype delivered = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recognitionScript().scriptAnswer(c.answer);
        batchScript().scriptNext(devservice::BatchRecognitionAnswer::transcript(QStringLiteral("batch words")));
        pressAndSpeak();
        release();
        ASSERT_TRUE(waitForRow(Kind::dictation, ++delivered));
        EXPECT_TRUE(this->delivered(QStringLiteral("batch words")));
    }
    EXPECT_TRUE(rows(Kind::dictationFailure).isEmpty());
}

TEST_F(WholeDictationTest, ReleaseBeforeTheSocketIsReadyLosesNoAudio)
{
    press();
    speak(1.0);
    release();

    ASSERT_TRUE(waitForRow(Kind::dictation));
    const auto connection = recognitionScript().lastConnection();
    ASSERT_TRUE(connection);
    const QStringList types = connection->types();
    EXPECT_EQ(types.lastIndexOf(QStringLiteral("audio_frame")) < types.indexOf(QStringLiteral("end")), true);
}

TEST_F(WholeDictationTest, TwoQuickDictationsLandInTheirOwnTargets)
{
    recognitionScript().scriptAnswer(
        Answer{{QJsonObject{{QStringLiteral("type"), QStringLiteral("final")},
                            {QStringLiteral("data"), QJsonObject{{QStringLiteral("text"), QStringLiteral("first words")}}}}},
               std::chrono::milliseconds(300),
               false});
    recognitionScript().scriptAnswer(Answer::final(QStringLiteral("second words")));
    pressAndSpeak();
    release();

    RunningApplication terminal;
    terminal.processIdentifier = 5151;
    terminal.localizedName = QStringLiteral("xterm");
    terminal.bundleIdentifier = QStringLiteral("XTerm");
    windows.frontmost = terminal;
    pressAndSpeak();
    release();

    ASSERT_TRUE(waitForRow(Kind::dictation, 2));
    QStringList apps;
    for (const UsageHistoryEntry &entry : rows(Kind::dictation))
        apps.append(entry.context.appName.value_or(QString()) + QLatin1Char('=') + entry.fullText.value_or(entry.summary));
    EXPECT_TRUE(apps.filter(QStringLiteral("gedit=")).join(QString()).contains(QStringLiteral("first"), Qt::CaseInsensitive))
        << apps.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(apps.filter(QStringLiteral("xterm=")).join(QString()).contains(QStringLiteral("second"), Qt::CaseInsensitive))
        << apps.join(QLatin1Char('|')).toStdString();
}

TEST_F(WholeDictationTest, ServerThatStopsAnsweringPingsFallsBackToTheBatch)
{
    batchScript().scriptNext(devservice::BatchRecognitionAnswer::transcript(QStringLiteral("words after silence")));
    // Should the server still read the "end" before it hangs, it answers nothing: no final, and
    // no history entry the client could recover instead of asking the batch.
    recognitionScript().scriptAnswer(Answer::silence());
    pressAndSpeak();
    recognitionScript().setAnswersPings(false);
    release();
    // No pong and no final: once the heartbeat has been silent past its grace, the wait gives up.
    ASSERT_TRUE(waitFor([this] { return state().transcriptionTask.isActive(); }));
    clock->advance(CoordinatorState::wsHeartbeatGrace + 1);

    ASSERT_TRUE(waitForRow(Kind::dictation));
    EXPECT_TRUE(delivered(QStringLiteral("words after silence")));
    EXPECT_TRUE(rows(Kind::dictationFailure).isEmpty());
}

// An access token that expires during the dictation is refreshed by the request layer, and the
// batch recognition goes through with the new one.
TEST_F(WholeDictationTest, AccessTokenExpiringDuringTheDictationIsRefreshed)
{
    recognitionScript().scriptAnswer(Answer::drop());
    batchScript().scriptNext(devservice::BatchRecognitionAnswer::transcript(QStringLiteral("words after refresh")));
    pressAndSpeak();
    service().state().expireAccessToken(authManager->currentSession()->accessToken);
    release();

    ASSERT_TRUE(waitForRow(Kind::dictation));
    EXPECT_TRUE(delivered(QStringLiteral("words after refresh")));
    EXPECT_TRUE(authManager->currentSession().has_value());
}

TEST_F(WholeDictationTest, HandsFreeDictationRunsUntilTheShortcutAgainAndIsTyped)
{
    recognitionScript().scriptAnswer(Answer::final(QStringLiteral("hands free words")));
    pressHandsFree();
    ASSERT_TRUE(waitFor([this] { return state().handsFreeActive; }));
    speak(1.0);
    ASSERT_TRUE(waitFor([this] {
        const auto connection = recognitionScript().lastConnection();
        return connection && connection->audio.size() >= 16000;
    }));
    EXPECT_TRUE(state().isRecording);
    pressHandsFree();

    ASSERT_TRUE(waitForRow(Kind::dictation));
    EXPECT_TRUE(delivered(QStringLiteral("hands free words")));
    EXPECT_FALSE(state().handsFreeActive);
}

// Offline at release: the recording is kept with a failure row that carries its retry id; once
// back online, the retry recognises it and records the text.
TEST_F(WholeDictationTest, RecordingKeptOfflineIsRecognisedByItsRetry)
{
    pressAndSpeak();
    setOnline(false);
    recognitionScript().scriptAnswer(Answer::drop());
    release();
    ASSERT_TRUE(waitForRow(Kind::dictationFailure));
    const UsageHistoryEntry failure = rows(Kind::dictationFailure).constFirst();
    ASSERT_TRUE(failure.hasExtra(QStringLiteral("retry_id")));
    EXPECT_EQ(offlineStore->items().size(), 1);

    setOnline(true);
    batchScript().scriptNext(devservice::BatchRecognitionAnswer::transcript(QStringLiteral("recovered words")));
    retryCenter->retryFailedDictation(failure.id);
    ASSERT_TRUE(waitForRow(Kind::dictation));
    EXPECT_TRUE(rows(Kind::dictation)
                    .constFirst()
                    .fullText.value_or(QString())
                    .contains(QStringLiteral("recovered words"), Qt::CaseInsensitive));
}

// Signing out stops the coordinator while a released dictation waits for its final: the wait is
// cancelled and the recording kept, never lost.
TEST_F(WholeDictationTest, SignOutDuringProcessingKeepsTheRecording)
{
    recognitionScript().scriptAnswer(Answer::silence());
    pressAndSpeak();
    release();
    ASSERT_TRUE(waitFor([this] { return state().transcriptionTask.isActive(); }));
    coordinator().stop();

    ASSERT_TRUE(waitForRow(Kind::dictationFailure));
    EXPECT_TRUE(rows(Kind::dictationFailure).constFirst().hasExtra(QStringLiteral("retry_id")));
    EXPECT_EQ(offlineStore->items().size(), 1);
    EXPECT_TRUE(rows(Kind::dictation).isEmpty());
}

// The stream's final arrives while the released dictation still peeks at the selection, before it
// waits for the final, and the next dictation starts right then: the final stays with its own
// session and is what the first dictation types.
TEST_F(WholeDictationTest, AFinalThatArrivesBeforeItsDictationWaitsIsUsedForIt)
{
    recognitionScript().scriptAnswer(Answer::final(QStringLiteral("early final words")));
    pressAndSpeak();
    const QString first = state().activeDictationSessionID.value_or(QString());
    release();
    // Its final has arrived: the session holds it, or the first dictation has taken it already.
    ASSERT_TRUE(waitFor([&] { return !sessionOf(first) || sessionOf(first)->completed; }));
    press();
    ASSERT_TRUE(state().isRecording);
    const QString second = state().activeDictationSessionID.value_or(QString());

    ASSERT_TRUE(waitForRow(Kind::dictation));
    EXPECT_TRUE(delivered(QStringLiteral("early final words"))) << deliveredTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(service().receivedRequests(QStringLiteral("/agent-asr/history")).isEmpty()) << "taken from the stream";
    EXPECT_TRUE(rows(Kind::dictationFailure).isEmpty());
    // The second dictation's opening is let finish: one still under way when the test ends would
    // never finish.
    EXPECT_TRUE(waitFor([&] { return !sessionOf(second) || !sessionOf(second)->isConnecting(); }));
}

// An opening that completes after the coordinator stopped (sign-out, quit) or the machine went to
// sleep is never adopted: the service sees its socket closed.
TEST_F(WholeDictationTest, AnOpeningThatCompletesAfterTheCoordinatorLeftClosesItsSocket)
{
    struct Case
    {
        const char *name;
        std::function<void(RodaCoordinator &)> leave;
    };
    const Case cases[] = {
        {"stop", [](RodaCoordinator &coordinator) { coordinator.stop(); }},
        {"sleep", [](RodaCoordinator &coordinator) { coordinator.handleSystemWillSleep(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        coordinator().start();
        testsupport::flushPostedEvents();
        const std::size_t opened = recognitionScript().connections().size();
        press();
        ASSERT_TRUE(state().isRecording);
        // The service has accepted the socket; the client may not have seen it open yet.
        ASSERT_TRUE(waitFor([&] { return recognitionScript().connections().size() > opened; }));
        c.leave(coordinator());

        const auto connection = recognitionScript().lastConnection();
        ASSERT_TRUE(
            waitFor([&] { return !connection->socket || connection->socket->state() != QAbstractSocket::ConnectedState; }));
        EXPECT_EQ(coordinator().streaming().current(), nullptr);
        EXPECT_FALSE(coordinator().streaming().hasOpenSession());
    }
}

// More audio than the buffer holds arrives before the socket opens: the stream heard only the end
// of the recording, so the whole recording goes to the batch recognition instead.
TEST_F(WholeDictationTest, HeldAudioBeyondTheLimitGoesToTheBatchWithTheWholeRecording)
{
    recognitionScript().scriptAnswer(Answer::final(QStringLiteral("shortened stream words")));
    press();
    ASSERT_TRUE(state().isRecording);
    const QString session = state().activeDictationSessionID.value_or(QString());
    speak(9.0);
    ASSERT_TRUE(waitFor([&] { return sessionOf(session) && sessionOf(session)->heldAudioCut(); }));
    release();

    ASSERT_TRUE(waitForRow(Kind::dictation));
    EXPECT_FALSE(delivered(QStringLiteral("shortened stream words")));
    // Unscripted, the batch route names the size of the WAV it recognised.
    const QRegularExpression batchText(QStringLiteral("batch transcript of (\\d+) bytes"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch batch = batchText.match(deliveredTexts().join(QLatin1Char('|')));
    ASSERT_TRUE(batch.hasMatch()) << deliveredTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_GE(batch.captured(1).toLongLong(), 9 * 16000 * 2) << "the whole recording, not the last 8 s";
    // The shortened stream was not asked for a text of its own: the service recognised the
    // dictation once.
    const auto connection = recognitionScript().lastConnection();
    EXPECT_TRUE(connection->framesOfType(QStringLiteral("end")).isEmpty());
    EXPECT_EQ(recognitionsOf(session), 1);
}

// A final carrying an error closes the stream; it is acknowledged first, and the dictation is
// recognised by the batch.
TEST_F(WholeDictationTest, AFinalCarryingAnErrorIsAcknowledgedAndTheBatchTakesOver)
{
    recognitionScript().scriptAnswer(
        Answer::final(QString(), QJsonObject{{QStringLiteral("error_code"), 500}, {QStringLiteral("error_message"), "boom"}}));
    batchScript().scriptNext(devservice::BatchRecognitionAnswer::transcript(QStringLiteral("batch after error")));
    pressAndSpeak();
    const auto connection = recognitionScript().lastConnection();
    release();

    ASSERT_TRUE(waitForRow(Kind::dictation));
    EXPECT_TRUE(delivered(QStringLiteral("batch after error")));
    ASSERT_TRUE(waitFor([&] { return !connection->socket; }));
    EXPECT_EQ(connection->framesOfType(QStringLiteral("final_ack")).size(), 1);
}

// A dictation that fails while a newer one records in another application: its failure row names
// the application it was dictated into, not the newer one's.
TEST_F(WholeDictationTest, AFailureRowNamesTheApplicationOfItsOwnDictation)
{
    const QString batchPath = QStringLiteral("/agent-asr/proxy/asr-hub/batch");
    recognitionScript().scriptAnswer(Answer::drop());
    service().scriptNext("POST", batchPath, devservice::DevResponse::businessError(500123, QStringLiteral("busy")));
    service().holdAnswers("POST", batchPath);
    pressAndSpeak();
    release();
    ASSERT_TRUE(waitFor([this, &batchPath] { return service().heldAnswers("POST", batchPath) == 1; }));

    RunningApplication terminal;
    terminal.processIdentifier = 5151;
    terminal.localizedName = QStringLiteral("xterm");
    windows.frontmost = terminal;
    press();
    speak(1.0);
    // The newer dictation streams on a connection of its own.
    ASSERT_TRUE(waitFor([this] {
        const auto &connections = recognitionScript().connections();
        return connections.size() == 2 && connections.back()->audio.size() >= 16000;
    }));
    service().releaseAnswers("POST", batchPath);

    ASSERT_TRUE(waitForRow(Kind::dictationFailure));
    const UsageHistoryEntry failure = rows(Kind::dictationFailure).constFirst();
    EXPECT_EQ(failure.context.appName, QStringLiteral("gedit"));
    EXPECT_EQ(failure.title, QStringLiteral("gedit"));
}

// Words dictated over a selection are taken for a command, which the polishing stage cannot
// apply: the dictation leaves one row, the failure, holding what was said. After a restart the
// dashboard merges the service's history, whose record of the same dictation takes that row's
// place: still one row, and still the words.
TEST_F(WholeDictationTest, AFailedCommandLeavesOneRowBeforeAndAfterARestart)
{
    const QString spoken = QStringLiteral("make this sound more formal");
    focusTextField(QStringLiteral("draft text"), QStringLiteral("draft text"));
    recognitionScript().scriptAnswer(Answer::final(spoken));
    pressAndSpeak();
    const QString sessionID = recognitionScript().lastConnection()->sessionID;
    release();

    ASSERT_TRUE(waitForRow(Kind::voiceAgentFailure));
    ASSERT_TRUE(waitFor([this] { return !state().transcriptionTask.isActive(); }));
    const QString message = localizedString(QStringLiteral("app_selection_command_not_applied"));
    ASSERT_EQ(usageStore->history().size(), 1);
    const UsageHistoryEntry row = usageStore->history().constFirst();
    EXPECT_TRUE(row.summary.contains(message)) << row.summary.toStdString();
    EXPECT_TRUE(row.summary.contains(spoken)) << row.summary.toStdString();
    EXPECT_EQ(row.fullText, spoken);
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::error(message));
    EXPECT_TRUE(deliveredTexts().isEmpty()) << deliveredTexts().join(QLatin1Char('|')).toStdString();

    usageStore->waitForWrites();
    UsageStore restarted(*defaults, deviceID);
    ASSERT_EQ(restarted.history().size(), 1);
    EXPECT_EQ(restarted.history().constFirst().fullText, spoken);
    UsageDashboardViewModel dashboard(restarted,
                                      std::make_shared<TranscribeHistoryService>(RodaLogger(QStringLiteral("usage.history"))),
                                      nullptr, RodaLogger(QStringLiteral("usage.dashboard")));
    ASSERT_TRUE(waitFor([&dashboard] { return dashboard.hasLoadedRemoteHistory() && !dashboard.isLoadingRemoteHistory(); }));
    ASSERT_EQ(restarted.history().size(), 1);
    const UsageHistoryEntry merged = restarted.history().constFirst();
    EXPECT_EQ(merged.extraValue(QStringLiteral("remoteHistory")), QStringLiteral("true"));
    EXPECT_EQ(UsageHistoryRules::remoteSessionID(merged), sessionID);
    EXPECT_EQ(merged.fullText, spoken);
    ASSERT_EQ(dashboard.historyItems().size(), 1);
}

// The service hangs while the socket opens (here the opening waits for a token refresh that the
// service holds) and does not answer the batch: the dictation fails once its wait, history search
// and batch have run out. When the service answers again, the socket of that settled dictation
// sends none of its speech, so the service records no recognition of it that a retry would count
// a second time.
TEST_F(WholeDictationTest, ADictationSettledWhileItsSocketOpensSendsNothingLater)
{
    const QString refreshPath = QStringLiteral("/userapi/v1/refresh");
    service().holdAnswers("POST", refreshPath);
    authManager->setClock([] { return QDateTime::currentDateTimeUtc().addDays(1); });
    press();
    ASSERT_TRUE(state().isRecording);
    const QString session = state().activeDictationSessionID.value_or(QString());
    ASSERT_TRUE(waitFor([&] { return service().heldAnswers("POST", refreshPath) == 1; }));
    // Only the opening waits for the refresh; the rest of the dictation reaches the service.
    authManager->setClock([] { return QDateTime::currentDateTimeUtc(); });
    speak(1.0);
    // The batch's upload is never answered, so the batch never reaches the recognition.
    service().holdAnswers("POST", QStringLiteral("/agent-asr/storage/presign"));
    release();
    ASSERT_TRUE(waitFor([this] {
        clock->advance(1);
        return !failureRows().isEmpty() && !state().transcriptionTask.isActive();
    }));
    EXPECT_TRUE(recognitionScript().connections().empty()) << "the socket was still opening";

    service().releaseAnswers("POST", refreshPath);
    ASSERT_TRUE(waitFor([this] {
        const auto connection = recognitionScript().lastConnection();
        return connection
            && (!connection->socket || connection->socket->state() != QAbstractSocket::ConnectedState
                || !connection->framesOfType(QStringLiteral("end")).isEmpty());
    }));
    const auto connection = recognitionScript().lastConnection();
    EXPECT_TRUE(connection->framesOfType(QStringLiteral("audio_frame")).isEmpty());
    EXPECT_TRUE(connection->framesOfType(QStringLiteral("end")).isEmpty());
    EXPECT_EQ(recognitionsOf(session), 0);
    EXPECT_EQ(coordinator().streaming().session(session), nullptr);
}

// A microphone switch cuts a dictation: the text spoken before it is recognised by the batch, and
// its stream, whose text is not used, is closed without "end", so the service recognises that
// dictation once, not a second time from the stream.
TEST_F(WholeDictationTest, ADictationCutByAMicrophoneSwitchIsRecognisedOnce)
{
    struct Case
    {
        const char *name;
        std::function<void()> cut;
    };
    const Case cases[] = {
        {"the capture moves to another device",
         [this] {
             deviceSwitch().handleDeviceSwitchBegin(QStringLiteral("USB Microphone"), audioController->stopRecording());
             deviceSwitch().handleDeviceSwitchCompleted();
         }},
        {"the application's input source changes",
         [this] {
             deviceSwitch().handleAppInputSourceChanged(
                 {microphoneUID, QStringLiteral("Microphone"), QStringLiteral("usb"), QStringLiteral("USB Microphone"),
                  AudioInputDeviceManager::AppInputSourceChangeReason::systemDefaultChanged});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pressAndSpeak();
        const auto connection = recognitionScript().lastConnection();
        const QString session = connection->sessionID;
        c.cut();
        ASSERT_TRUE(waitFor([&] {
            return recognitionsOf(session) > 0 && !state().deviceSwitchTranscriptionTask.isActive()
                && !state().transcriptionTask.isActive();
        }));

        EXPECT_TRUE(connection->framesOfType(QStringLiteral("end")).isEmpty());
        EXPECT_EQ(recognitionsOf(session), 1);
        EXPECT_TRUE(
            waitFor([&] { return !connection->socket || connection->socket->state() != QAbstractSocket::ConnectedState; }));
        if (state().isRecording)
            release();
        ASSERT_TRUE(waitFor([this] { return !state().isRecording && !state().transcriptionTask.isActive(); }));
    }
}
