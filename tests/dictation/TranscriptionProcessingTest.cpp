#include "dictation/TranscriptionProcessing.h"

#include "core/Localization.h"
#include "dictation/StreamingPreview.h"
#include "speech/ASRError.h"
#include "tests/dictation/CoordinatorFixture.h"
#include "tests/dictation/StartedTask.h"
#include "tests/support/LogCapture.h"
#include "tools/dev-service/BatchRecognitionScript.h"

#include <QUuid>

namespace {

using devservice::BatchRecognitionAnswer;
using devservice::BatchRecognitionScript;
using Telemetry = FeedbackTelemetryStore::Event;

QString newSessionID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

class TranscriptionProcessingTest : public CoordinatorTest
{
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        ASSERT_TRUE(waitFor([&] { return connectivity->isOnline(); }));
    }

    DictationRequest request(const QString &sessionID)
    {
        DictationRequest request;
        request.requestID = QUuid::createUuid().toString(QUuid::Id128);
        request.sessionID = sessionID;
        request.targetApp = editor();
        return request;
    }

    StartedTask<void> process(const DictationRequest &request, double seconds = 1.0, bool skipStreamingResult = false,
                              async::CancellationToken token = {})
    {
        return StartedTask<void>(
            coordinator().processing().processTranscription(clip(seconds), request, clock->now(), skipStreamingResult, token));
    }

    // A streaming session of `sessionID` is open and its heartbeat fresh.
    StreamingSession &openStream(const QString &sessionID)
    {
        StreamingSession &session = streamOf(sessionID);
        session.heartbeatAt = clock->now();
        return session;
    }
    // The coordinator's session of that id, made when there is none.
    StreamingSession &streamOf(const QString &sessionID)
    {
        StreamingSession *session = sessionOf(sessionID);
        return session ? *session : trackSession(sessionID);
    }

    StreamingFinalResult final(const QString &sessionID, const QString &text)
    {
        StreamingFinalResult result;
        result.sessionID = sessionID;
        result.transcript = text;
        return result;
    }

    // Batch recognitions the service has run (each adds a history record of its own), of one
    // session or of all.
    qsizetype batchRecognitions(const std::optional<QString> &sessionID = std::nullopt)
    {
        qsizetype count = 0;
        for (const devservice::DevHistoryRecord &record :
             service().state().history().records(authManager->currentSession()->userID))
            count += !record.isInline && (!sessionID || record.sessionID == *sessionID) ? 1 : 0;
        return count;
    }

    std::optional<Telemetry> telemetryEvent(const QString &name, qsizetype skip = 0) const
    {
        const QList<Telemetry> events = telemetry.events();
        for (qsizetype i = skip; i < events.size(); ++i) {
            if (events[i].name == name)
                return events[i];
        }
        return std::nullopt;
    }

    QList<UsageHistoryEntry> failureRows(const QString &requestID) const
    {
        QList<UsageHistoryEntry> rows;
        for (const UsageHistoryEntry &entry : usageStore->history()) {
            if (entry.kind == UsageHistoryEntry::Kind::dictationFailure && entry.context.requestID == requestID)
                rows.append(entry);
        }
        return rows;
    }

    // Runs the event loop until `text` has been logged (a trace step, a log line).
    [[nodiscard]] bool reached(const LogCapture &log, const QString &text)
    {
        return waitFor([&] { return log.allText().contains(text); });
    }

    void scriptBatch(BatchRecognitionAnswer answer) { BatchRecognitionScript::of(service()).scriptNext(std::move(answer)); }
};

// Where a released recording's text comes from, decided from what the streaming session left
// behind. None of these waits: each run ends without the clock moving.
TEST_F(TranscriptionProcessingTest, ChoosesTheSourceOfTheText)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &session)> setUp;
        double seconds;
        bool skipStreamingResult;
        bool batch;
        std::optional<QString> capsuleError;
        QString trace;
    };
    const QString tooShort = localizedString(QStringLiteral("roda_dashboard_recording_below_threshold"));
    const QString disconnected = localizedString(QStringLiteral("app_network_disconnected_reconnect"));
    const auto addServerError = [this](const QString &session) {
        streamOf(session).serverError = ASRStreamingServerError{session, QStringLiteral("40021"),
                                                                QStringLiteral("quota exceeded")};
    };
    for (const Case &c : {
             Case{"streamed final already there",
                  [this](const QString &s) { openStream(s).finalResult = final(s, QStringLiteral("streamed")); }, 1.0, false,
                  false, std::nullopt, QStringLiteral("WS 实时结果，字符数 8")},
             Case{"server error: recorded, then batch without waiting", addServerError, 1.0, false, true, std::nullopt,
                  QStringLiteral("[asr.ws.server.error]")},
             Case{"server error while offline: recorded, then kept offline",
                  [this, addServerError](const QString &s) {
                      addServerError(s);
                      setOnline(false);
                  },
                  1.0, false, false, disconnected, QStringLiteral("[asr.ws.server.error]")},
             Case{"offline", [this](const QString &) { setOnline(false); }, 1.0, false, false, disconnected,
                  QStringLiteral("[asr.offline.immediate]")},
             Case{"connection failed: batch without waiting", [this](const QString &s) { streamOf(s).connectionFailed = true; },
                  1.0, false, true, std::nullopt, QStringLiteral("本次链路: HTTP")},
             Case{"audio held while connecting was cut: batch without waiting, its final unused",
                  [this](const QString &s) {
                      StreamingSession &session = openStream(s);
                      for (int chunk = 0; chunk < 3; ++chunk)
                          session.heldAudio().bufferPendingPCMChunk(QByteArray(PendingPCMBuffer::pendingPCMByteLimit / 2, 'x'));
                      session.finalResult = final(s, QStringLiteral("shortened"));
                  },
                  1.0, false, true, std::nullopt, QStringLiteral("本次链路: HTTP")},
             Case{"heartbeat exactly ten seconds old: batch without waiting",
                  [this](const QString &s) { openStream(s).heartbeatAt = clock->now() - 10; }, 1.0, false, true, std::nullopt,
                  QStringLiteral("本次链路: HTTP")},
             Case{"no streaming session (streaming off): batch without waiting", [](const QString &) {}, 1.0, false, true,
                  std::nullopt, QStringLiteral("本次链路: HTTP")},
             Case{"shorter than the floor of half a second", [this](const QString &) { state().minimumRecordingDuration = 0.3; },
                  0.4, false, false, tooShort, QStringLiteral("[asr.tooShort]")},
             Case{"exactly the minimum", [](const QString &) {}, 0.5, false, true, std::nullopt,
                  QStringLiteral("本次链路: HTTP")},
             Case{"device switch: the stream and its error are not consulted", addServerError, 1.0, true, true, std::nullopt,
                  QStringLiteral("本次链路: HTTP")},
             Case{"device switch, too short", [](const QString &) {}, 0.3, true, false, tooShort,
                  QStringLiteral("[asr.tooShort]")},
         }) {
        SCOPED_TRACE(c.name);
        const QString session = newSessionID();
        recordingViewModel.setStatus(RecordingStatus::idle());
        state().activeDictationSessionID = session;
        c.setUp(session);
        const qsizetype batchesBefore = batchRecognitions();
        LogCapture traces;

        StartedTask<void> task = process(request(session), c.seconds, c.skipStreamingResult);
        ASSERT_TRUE(waitFor([&] { return task.done(); }));
        EXPECT_EQ(batchRecognitions() - batchesBefore, c.batch ? 1 : 0);
        EXPECT_EQ(recordingViewModel.status(),
                  c.capsuleError ? RecordingStatus::error(*c.capsuleError) : RecordingStatus::idle());
        EXPECT_TRUE(traces.allText().contains(c.trace));
        EXPECT_FALSE(state().activeDictationSessionID.has_value());
        EXPECT_FALSE(sessionOf(session) && sessionOf(session)->connectionFailed);

        setOnline(true);
        ASSERT_TRUE(waitFor([&] { return connectivity->isOnline(); }));
        state() = CoordinatorState();
        coordinator().streaming().endAllSessions(QStringLiteral("next case"));
    }
}

// Whole runs over the real streaming session of the dev service: the processing starts at the
// release, before the socket has answered, and follows what the stream does.
TEST_F(TranscriptionProcessingTest, FollowsTheStreamOrFallsBackToTheBatch)
{
    struct Case
    {
        const char *name;
        Script::Answer answer;
        bool refuseConnection;
        bool finalNeverComes;
        bool batch;
    };
    const Script::Answer errorFrame = Script::Answer::error(
        {{QStringLiteral("code"), QStringLiteral("429")}, {QStringLiteral("message"), QStringLiteral("busy")}});
    for (const Case &c :
         {Case{"streamed final", Script::Answer::final(QStringLiteral("streamed words")), false, false, false},
          Case{"error frame", errorFrame, false, false, true}, Case{"dropped socket", Script::Answer::drop(), false, false, true},
          Case{"refused connection", Script::Answer::final(QStringLiteral("never")), true, false, true},
          Case{"no final within the limit", Script::Answer::silence(), false, true, true}}) {
        SCOPED_TRACE(c.name);
        coordinator().streaming().abortStreamingPreview(QStringLiteral("prepare_new_recording_session"));
        const QString session = newSessionID();
        const DictationRequest dictation = request(session);
        state().activeRequest = dictation;
        state().activeRequestID = dictation.requestID;
        state().activeDictationSessionID = session;
        state().dictationTargetApplication = editor();
        if (c.refuseConnection)
            signOut();
        else
            recognitionScript().scriptAnswer(c.answer);
        LogCapture log;

        coordinator().streaming().startStreamingPreview(session, dictation.requestID);
        if (c.refuseConnection) {
            ASSERT_TRUE(waitFor([&] { return sessionOf(session) && sessionOf(session)->connectionFailed; }));
            ASSERT_TRUE(signIn());
        } else {
            ASSERT_TRUE(waitFor([&] { return coordinator().streaming().hasOpenSession(); }));
        }
        coordinator().streaming().forwardPCMChunk(clip(0.2).pcmData);
        coordinator().streaming().stopStreamingPreview(true, QStringLiteral("recording_stop_send_end"));
        StartedTask<void> task = process(dictation);
        if (c.finalNeverComes) {
            ASSERT_TRUE(reached(log, QStringLiteral("resolveWS entry session=") + session));
            clock->advance(TranscriptionProcessing::wsTimeout);
        }
        ASSERT_TRUE(waitFor([&] { return task.done(); }));
        // The snapshot preview that takes over after a refused connection recognises under
        // session ids of its own.
        EXPECT_EQ(batchRecognitions(session), c.batch ? 1 : 0);
        EXPECT_EQ(log.allText().contains(QStringLiteral("WS 实时结果")), !c.batch);
        EXPECT_FALSE(recordingViewModel.status().isError()) << recordingViewModel.status().message.toStdString();
    }
}

// The final is awaited by signal; a final of another session does not end the wait, and a
// dictation still waiting is not disturbed by a later one that resolves first.
TEST_F(TranscriptionProcessingTest, EachRunTakesOnlyItsOwnFinal)
{
    const QString first = newSessionID();
    const QString second = newSessionID();
    LogCapture log;
    openStream(first);
    StartedTask<void> firstRun = process(request(first));
    ASSERT_TRUE(reached(log, QStringLiteral("resolveWS entry session=") + first));
    openStream(second);
    StartedTask<void> secondRun = process(request(second));
    ASSERT_TRUE(reached(log, QStringLiteral("resolveWS entry session=") + second));

    // Each final is taken inside the emission that announces it, by its own run only.
    const QString taken = QStringLiteral("await WS final session=");
    sessionOf(second)->finalResult = final(second, QStringLiteral("second"));
    Q_EMIT coordinator().streamingStateChanged();
    EXPECT_EQ(sessionOf(second), nullptr) << "taken, and the session let go";
    EXPECT_TRUE(log.allText().contains(taken + second));
    EXPECT_FALSE(log.allText().contains(taken + first));

    sessionOf(first)->finalResult = final(first, QStringLiteral("first one"));
    Q_EMIT coordinator().streamingStateChanged();
    EXPECT_EQ(sessionOf(first), nullptr);
    EXPECT_TRUE(log.allText().contains(taken + first));
    ASSERT_TRUE(waitFor([&] { return firstRun.done() && secondRun.done(); }));
    EXPECT_EQ(log.allText().count(QStringLiteral("WS 实时结果")), 2);
    EXPECT_EQ(batchRecognitions(), 0);
}

// A stream lost while its final is awaited goes to the batch recognition, not to an offline copy.
TEST_F(TranscriptionProcessingTest, AStreamLostDuringTheWaitGoesToTheBatch)
{
    const QString session = newSessionID();
    LogCapture log;
    openStream(session);
    StartedTask<void> task = process(request(session));
    ASSERT_TRUE(reached(log, QStringLiteral("resolveWS entry session=") + session));
    const qsizetype telemetryBefore = telemetry.events().size();

    sessionOf(session)->heartbeatLost = true;
    Q_EMIT coordinator().streamingStateChanged();
    ASSERT_TRUE(waitFor([&] { return task.done(); }));
    EXPECT_EQ(batchRecognitions(), 1);
    EXPECT_FALSE(telemetryEvent(QStringLiteral("asr.ws.heartbeat.lost"), telemetryBefore).has_value());
    EXPECT_EQ(sessionOf(session), nullptr) << "closed once the batch took over";
    EXPECT_FALSE(recordingViewModel.status().isError());
}

// After a lost stream the offline copy is the last resort, when the batch fails over the network
// too; a batch failure of another kind is reported as what it is.
TEST_F(TranscriptionProcessingTest, ALostStreamIsKeptOfflineOnlyWhenTheBatchFailsOverTheNetwork)
{
    struct Case
    {
        const char *name;
        BatchRecognitionAnswer answer;
        bool advancePastTheLimit;
        QString capsuleError;
        bool offlineCopy;
    };
    for (const Case &c :
         {Case{"batch refused: no recognition time left",
               BatchRecognitionAnswer::businessError(650001, QStringLiteral("no time left")), false,
               localizedString(QStringLiteral("app_insufficient_available_duration")), false},
          // Last: the delayed answer stays scripted when the time-out comes before the request.
          Case{"batch times out", BatchRecognitionAnswer::transcript(QStringLiteral("late")).withDelay(std::chrono::minutes(1)),
               true, localizedString(QStringLiteral("app_network_disconnected_reconnect")), true}}) {
        SCOPED_TRACE(c.name);
        const QString session = newSessionID();
        const DictationRequest dictation = request(session);
        trackSession(session).connectionFailed = true;
        scriptBatch(c.answer);
        const qsizetype telemetryBefore = telemetry.events().size();

        LogCapture log;
        StartedTask<void> task = process(dictation);
        if (c.advancePastTheLimit) {
            ASSERT_TRUE(reached(log, QStringLiteral("[asr.batch.start]")));
            clock->advance(15);
        }
        ASSERT_TRUE(waitFor([&] { return task.done(); }));
        EXPECT_EQ(recordingViewModel.status(), RecordingStatus::error(c.capsuleError));
        const std::optional<Telemetry> copy = telemetryEvent(QStringLiteral("asr.ws.heartbeat.lost"), telemetryBefore);
        ASSERT_EQ(copy.has_value(), c.offlineCopy);
        if (copy) {
            EXPECT_EQ(copy->extra->value(QStringLiteral("heartbeatStage")), QStringLiteral("precheck"));
            EXPECT_EQ(copy->extra->value(QStringLiteral("requestID")), dictation.requestID);
        }
        EXPECT_EQ(failureRows(dictation.requestID).size(), 1);
    }
}

// What each failure of the batch recognition leaves: the capsule's message, the trace, one failure
// row that points at the kept recording.
TEST_F(TranscriptionProcessingTest, BatchFailuresAreMappedAndKeptForARetry)
{
    struct Case
    {
        const char *name;
        std::function<void()> setUp;
        bool advancePastTheLimit;
        QString capsuleError;
        QString trace;
    };
    const QString backend = ASRError::backend(QStringLiteral("500123"), QStringLiteral("engine down"), ASRFailureSource::Http)
                                .errorDescription();
    for (const Case &c : {
             Case{"no recognition time left",
                  [this] { scriptBatch(BatchRecognitionAnswer::businessError(650001, QStringLiteral("no time left"))); }, false,
                  localizedString(QStringLiteral("app_insufficient_available_duration")), QStringLiteral("[asr.error]")},
             Case{"service failure",
                  [this] { scriptBatch(BatchRecognitionAnswer::businessError(500123, QStringLiteral("engine down"))); }, false,
                  backend, QStringLiteral("[asr.error]")},
             Case{"signed out", [this] { signOut(); }, false, localizedString(QStringLiteral("app_sign_in_first_and_retry")),
                  QStringLiteral("[asr.error]")},
             // Last: the delayed answer stays scripted when the time-out comes before the request.
             Case{"time-out",
                  [this] {
                      scriptBatch(BatchRecognitionAnswer::transcript(QStringLiteral("late")).withDelay(std::chrono::minutes(1)));
                  },
                  true, localizedString(QStringLiteral("app_network_unavailable")), QStringLiteral("[asr.error.timeout]")},
         }) {
        SCOPED_TRACE(c.name);
        const DictationRequest dictation = request(newSessionID());
        c.setUp();
        LogCapture log;
        StartedTask<void> task = process(dictation);
        if (c.advancePastTheLimit) {
            ASSERT_TRUE(reached(log, QStringLiteral("[asr.batch.start]")));
            clock->advance(15);
        }
        ASSERT_TRUE(waitFor([&] { return task.done(); }));
        EXPECT_EQ(recordingViewModel.status(), RecordingStatus::error(c.capsuleError));
        EXPECT_TRUE(log.allText().contains(c.trace));
        const QList<UsageHistoryEntry> rows = failureRows(dictation.requestID);
        EXPECT_EQ(rows.size(), 1);
        if (!rows.isEmpty()) {
            EXPECT_TRUE(offlineStore->item(QUuid(rows.first().extraValue(QStringLiteral("retry_id")))).has_value());
        }
        if (!authManager->currentSession()) {
            ASSERT_TRUE(signIn());
        }
    }
}

// A later dictation owns the capsule: an earlier one's failure is recorded in full but leaves the
// capsule and the dictation's fields alone.
TEST_F(TranscriptionProcessingTest, ASuppressedFailureLeavesTheCapsuleAlone)
{
    const DictationRequest dictation = request(newSessionID());
    state().suppressedResultRequestIDs.insert(dictation.requestID);
    state().previousActiveApplication = editor();
    recordingViewModel.setStatus(RecordingStatus::listening());
    StartedTask<void> task = process(dictation, 0.2);
    ASSERT_TRUE(waitFor([&] { return task.done(); }));
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::listening());
    EXPECT_TRUE(state().previousActiveApplication.has_value());
    EXPECT_EQ(failureRows(dictation.requestID).size(), 1);
}

// Cancelling a run that waits for its final never leaves nothing: the recording is kept.
TEST_F(TranscriptionProcessingTest, ACancelledRunKeepsTheRecording)
{
    const QString session = newSessionID();
    const DictationRequest dictation = request(session);
    openStream(session);
    async::CancellationSource cancel;
    LogCapture log;
    StartedTask<void> task = process(dictation, 1.0, false, cancel.token());
    ASSERT_TRUE(reached(log, QStringLiteral("resolveWS entry session=") + session));

    cancel.cancel();
    ASSERT_TRUE(waitFor([&] { return task.done(); }));
    const std::optional<Telemetry> copy = telemetryEvent(QStringLiteral("asr.processing.interrupted"));
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->extra->value(QStringLiteral("sessionID")), session);
    EXPECT_EQ(recordingViewModel.status(),
              RecordingStatus::error(localizedString(QStringLiteral("app_dictation_interrupted_saved"))));
    EXPECT_EQ(failureRows(dictation.requestID).size(), 1);
    EXPECT_EQ(batchRecognitions(), 0);
}

// A failure row offers a retry only for a recording that was kept: one whose audio could not be
// written leaves a row without a retry id or payload, and neither the row nor the capsule promises
// a retry; they say the recording could not be kept. A kept one still offers its retry.
TEST_F(TranscriptionProcessingTest, ARowOffersARetryOnlyForAKeptRecording)
{
    const auto notKept = [](const char *cause) {
        return localizedFormat(QStringLiteral("app_recording_not_kept_format"), {localizedString(QLatin1String(cause))});
    };
    const auto runOffline = [this](const DictationRequest &dictation, const LogCapture &) {
        setOnline(false);
        ASSERT_TRUE(waitFor([&] { return !connectivity->isOnline(); }));
        StartedTask<void> task = process(dictation);
        ASSERT_TRUE(waitFor([&] { return task.done(); }));
        setOnline(true);
        ASSERT_TRUE(waitFor([&] { return connectivity->isOnline(); }));
    };
    const auto runRefused = [this](const DictationRequest &dictation, const LogCapture &) {
        scriptBatch(BatchRecognitionAnswer::businessError(650001, QStringLiteral("no time left")));
        StartedTask<void> task = process(dictation);
        ASSERT_TRUE(waitFor([&] { return task.done(); }));
    };
    const auto runCancelled = [this](const DictationRequest &dictation, const LogCapture &log) {
        openStream(dictation.sessionID);
        async::CancellationSource cancel;
        StartedTask<void> task = process(dictation, 1.0, false, cancel.token());
        ASSERT_TRUE(reached(log, QStringLiteral("resolveWS entry session=") + dictation.sessionID));
        cancel.cancel();
        ASSERT_TRUE(waitFor([&] { return task.done(); }));
    };
    const auto runTimedOut = [this](const DictationRequest &dictation, const LogCapture &log) {
        scriptBatch(BatchRecognitionAnswer::transcript(QStringLiteral("late")).withDelay(std::chrono::minutes(1)));
        StartedTask<void> task = process(dictation);
        ASSERT_TRUE(reached(log, QStringLiteral("[asr.batch.start]")));
        clock->advance(15);
        ASSERT_TRUE(waitFor([&] { return task.done(); }));
    };
    struct Case
    {
        const char *name;
        bool kept;
        std::function<void(const DictationRequest &, const LogCapture &)> run;
        QString capsule;
        QString history;
    };
    const QString disconnected = localizedString(QStringLiteral("app_network_disconnected_reconnect"));
    const QString noTimeLeft = localizedString(QStringLiteral("app_insufficient_available_duration"));
    const QString interruptedNotKept = localizedString(QStringLiteral("app_dictation_interrupted_not_kept"));
    const Case cases[] = {
        {"offline, kept", true, runOffline, disconnected, localizedString(QStringLiteral("app_network_unavailable_click_retry"))},
        {"offline, not kept", false, runOffline, disconnected, notKept("app_network_unavailable")},
        {"batch refused, kept", true, runRefused, noTimeLeft, noTimeLeft},
        {"batch refused, not kept", false, runRefused, noTimeLeft, notKept("app_insufficient_available_duration")},
        {"cancelled, not kept", false, runCancelled, interruptedNotKept, interruptedNotKept},
        // Last: the delayed answer stays scripted when the time-out comes before the request.
        {"batch timed out, not kept", false, runTimedOut, localizedString(QStringLiteral("app_network_unavailable")),
         notKept("app_network_unavailable")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(letOfflineStoreWrite(c.kept));
        const DictationRequest dictation = request(newSessionID());
        LogCapture log;
        c.run(dictation, log);

        EXPECT_EQ(recordingViewModel.status(), RecordingStatus::error(c.capsule));
        const QList<UsageHistoryEntry> rows = failureRows(dictation.requestID);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().summary, c.history);
        EXPECT_EQ(rows.first().hasExtra(QStringLiteral("retry_id")), c.kept);
        EXPECT_EQ(retryCenter->payload(rows.first().id).has_value(), c.kept);
        if (c.kept) {
            const std::optional<OfflineTranscriptionItem> item = offlineStore->item(
                QUuid(rows.first().extraValue(QStringLiteral("retry_id"))));
            ASSERT_TRUE(item.has_value());
            EXPECT_TRUE(QFile::exists(offlineStore->audioFilePath(*item)));
        } else {
            EXPECT_TRUE(log.allText().contains(
                QStringLiteral("OfflineRecordingStore audio write error: %1 is not a folder").arg(offlineStore->directory())))
                << "the log names why";
        }
    }
}

TEST_F(TranscriptionProcessingTest, EndsOnlyItsOwnActiveSession)
{
    const QString session = newSessionID();
    const QString newer = newSessionID();
    state().activeDictationSessionID = newer;
    state().activeOnboardingType = QStringLiteral("new_user_guide");
    StartedTask<void> task = process(request(session), 0.2);
    ASSERT_TRUE(waitFor([&] { return task.done(); }));
    EXPECT_EQ(state().activeDictationSessionID, newer);
    EXPECT_TRUE(state().activeOnboardingType.has_value());
}

TEST_F(TranscriptionProcessingTest, InlinePolishOfAStreamedResult)
{
    using Status = ASRResult::PolishResult::Status;
    struct Case
    {
        const char *name;
        Status status;
        std::optional<QString> text;
        std::optional<qint64> code;
        std::optional<QString> expected;
    };
    for (const Case &c :
         {Case{"completed", Status::Completed, QStringLiteral(" Polished. "), std::nullopt, QStringLiteral("Polished.")},
          Case{"completed with the disabling code", Status::Completed, QStringLiteral("Polished."), 660150, std::nullopt},
          Case{"completed with another code", Status::Completed, QStringLiteral("Polished."), 1, QStringLiteral("Polished.")},
          Case{"completed but blank", Status::Completed, QStringLiteral("  "), std::nullopt, std::nullopt},
          Case{"failed", Status::Failed, QStringLiteral("Polished."), std::nullopt, std::nullopt},
          Case{"skipped", Status::Skipped, QStringLiteral("Polished."), std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        ASRResult result;
        result.transcript = QStringLiteral("raw");
        result.polish = ASRResult::PolishResult{c.status, c.text, c.code, std::nullopt, std::nullopt};
        EXPECT_EQ(TranscriptionProcessing::inlinePolishText(result), c.expected);
    }
}

} // namespace
