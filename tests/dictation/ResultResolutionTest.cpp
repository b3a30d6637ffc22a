#include "dictation/ResultResolution.h"

#include "dictation/LiveText.h"

#include "core/Localization.h"
#include "tests/dictation/CoordinatorFixture.h"
#include "tests/dictation/StartedTask.h"
#include "tests/support/LogCapture.h"

#include "services/TranscribeHistoryService.h"

#include "orv/OrvNetworkManager.h"

#include <QJsonObject>

#include <functional>

namespace {

const QString sessionID = QStringLiteral("5d0c8a4e-2f61-4b7a-9c3e-8e1f0a6b2d41");
const QString otherSessionID = QStringLiteral("0e9b7c2a-1d34-4f58-8a6b-3c2d1e0f9a87");
const QString requestID = QStringLiteral("9f1e2d3c4b5a69788796a5b4c3d2e1f0");

StreamingFinalResult final(const QString &session, const QString &text)
{
    StreamingFinalResult result;
    result.sessionID = session;
    result.transcript = text;
    return result;
}

using Telemetry = FeedbackTelemetryStore::Event;

class ResultResolutionTest : public CoordinatorTest
{
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        trackSession(sessionID, requestID);
    }

    ResultResolution &resolution() { return coordinator().resolution(); }
    StreamingSession &resolved() { return *sessionOf(sessionID); }

    StartedTask<std::optional<ASRResult>> resolve(double wsTimeout = 10.0, async::CancellationToken token = {})
    {
        return StartedTask<std::optional<ASRResult>>(
            resolution().resolveWSOrHistoryResult(sessionID, requestID, wsTimeout, token));
    }

    // The first telemetry event of that name, after the first `skip` events.
    std::optional<Telemetry> telemetryEvent(const QString &name, qsizetype skip = 0) const
    {
        const QList<Telemetry> events = telemetry.events();
        for (qsizetype i = skip; i < events.size(); ++i) {
            if (events[i].name == name)
                return events[i];
        }
        return std::nullopt;
    }

    QString userID() { return authManager->currentSession()->userID; }

    // `count` records of other sessions, newer than everything before them.
    void addOtherRecords(int count)
    {
        for (int i = 0; i < count; ++i) {
            devservice::DevHistoryRecord record;
            record.sessionID = QStringLiteral("other-%1").arg(i);
            record.transcriptText = QStringLiteral("other text");
            service().state().history().add(userID(), record);
        }
    }

    void addRecord(const QString &session, const QString &transcript, std::optional<QString> polished = std::nullopt)
    {
        devservice::DevHistoryRecord record;
        record.sessionID = session;
        record.transcriptText = transcript;
        record.polishedText = std::move(polished);
        service().state().history().add(userID(), record);
    }
};

// A final is used only when it belongs to the session being resolved, even when it is the last
// one received; the one of another session stays with that session.
TEST_F(ResultResolutionTest, UsesOnlyAFinalOfTheSessionBeingResolved)
{
    StreamingSession &other = trackSession(otherSessionID);
    struct Case
    {
        const char *name;
        bool ownFinal;
        QString lastReceived;
    };
    for (const Case &c : {Case{"own final, last received", true, sessionID},
                          Case{"own final, another session received later", true, otherSessionID},
                          Case{"another session's final, received last", false, otherSessionID}}) {
        SCOPED_TRACE(c.name);
        trackSession(sessionID, requestID);
        (c.ownFinal ? resolved() : other).finalResult = final(c.ownFinal ? sessionID : otherSessionID,
                                                              QStringLiteral("cached text"));
        state().lastReceivedWSSessionID = c.lastReceived;

        StartedTask<std::optional<ASRResult>> task = resolve(0);
        ASSERT_TRUE(waitFor([&] { return task.done(); }));
        ASSERT_TRUE(task.value().has_value());
        if (c.ownFinal) {
            ASSERT_TRUE(task.value()->has_value());
            EXPECT_EQ((*task.value())->transcript, QStringLiteral("cached text"));
            EXPECT_EQ(sessionOf(sessionID), nullptr) << "a detached session whose final was taken is let go";
        } else {
            EXPECT_FALSE(task.value()->has_value());
            ASSERT_TRUE(other.finalResult.has_value());
            EXPECT_EQ(other.finalResult->sessionID, otherSessionID);
        }
        other.finalResult.reset();
    }
}

// The wait follows the streaming-state signal: the final is taken inside the emission that
// announces it, and one of another session does not end the wait.
TEST_F(ResultResolutionTest, AFinalThatArrivesIsUsedWithinItsSignal)
{
    StreamingSession &other = trackSession(otherSessionID);
    resolved().setConnecting(true);
    StartedTask<std::optional<ASRResult>> task = resolve();
    EXPECT_FALSE(task.done());

    other.finalResult = final(otherSessionID, QStringLiteral("late final of the previous dictation"));
    Q_EMIT coordinator().streamingStateChanged();
    EXPECT_FALSE(task.done());

    resolved().finalResult = final(sessionID, QStringLiteral("streamed text"));
    Q_EMIT coordinator().streamingStateChanged();
    ASSERT_TRUE(task.done());
    ASSERT_TRUE(task.value()->has_value());
    EXPECT_EQ((*task.value())->transcript, QStringLiteral("streamed text"));
    EXPECT_EQ(sessionOf(sessionID), nullptr);
    EXPECT_TRUE(other.finalResult.has_value());
    EXPECT_FALSE(telemetryEvent(QStringLiteral("asr.ws.wait.timeout")).has_value());
}

// The final of an earlier dictation does not end the streaming of a newer one.
TEST_F(ResultResolutionTest, AFinalLeavesANewerDictationsSessionAlone)
{
    StreamingSession &newer = trackSession(otherSessionID);
    newer.setConnecting(true);
    StartedTask<std::optional<ASRResult>> task = resolve();

    resolved().finalResult = final(sessionID, QStringLiteral("streamed text"));
    Q_EMIT coordinator().streamingStateChanged();
    ASSERT_TRUE(task.done());
    EXPECT_EQ(sessionOf(otherSessionID), &newer);
    EXPECT_TRUE(newer.isConnecting());
}

// No usable final can follow a server error, a lost heartbeat, a failed connection or cut held
// audio of the session, nor the end of the session: the wait ends at once and the history is asked.
TEST_F(ResultResolutionTest, WaitEndsWhenNoFinalCanCome)
{
    const QString fallbackMessage = localizedString(QStringLiteral("asr_voice_service_error_try_later"));
    struct Case
    {
        const char *name;
        std::function<void(StreamingSession &)> change;
        std::optional<QString> serverErrorMessage; // of the traced server error; none: not traced
    };
    const ASRStreamingServerError quota{sessionID, QStringLiteral("40021"), QStringLiteral(" quota exceeded ")};
    const ASRStreamingServerError blank{sessionID, std::nullopt, QStringLiteral("  ")};
    for (const Case &c :
         {Case{"server error", [&](StreamingSession &s) { s.serverError = quota; }, QStringLiteral("quota exceeded")},
          Case{"server error without a message", [&](StreamingSession &s) { s.serverError = blank; }, fallbackMessage},
          Case{"heartbeat lost", [](StreamingSession &s) { s.heartbeatLost = true; }, std::nullopt},
          Case{"connection failed", [](StreamingSession &s) { s.connectionFailed = true; }, std::nullopt},
          Case{"held audio cut",
               [](StreamingSession &s) {
                   for (int chunk = 0; chunk < 3; ++chunk)
                       s.heldAudio().bufferPendingPCMChunk(QByteArray(PendingPCMBuffer::pendingPCMByteLimit / 2, 'x'));
               },
               std::nullopt},
          Case{"session ended",
               [this](StreamingSession &) { coordinator().streaming().endAllSessions(QStringLiteral("coordinator_stop")); },
               std::nullopt}}) {
        SCOPED_TRACE(c.name);
        coordinator().streaming().endAllSessions(QStringLiteral("next case"));
        StreamingSession &session = trackSession(sessionID, requestID);
        const qsizetype before = telemetry.events().size();
        StartedTask<std::optional<ASRResult>> task = resolve();
        c.change(session);
        Q_EMIT coordinator().streamingStateChanged();
        ASSERT_TRUE(waitFor([&] { return task.done(); }));
        EXPECT_FALSE(task.value()->has_value());
        EXPECT_FALSE(telemetryEvent(QStringLiteral("asr.ws.wait.timeout"), before).has_value());
        const std::optional<Telemetry> serverError = telemetryEvent(QStringLiteral("asr.ws.server.error"), before);
        EXPECT_EQ(serverError.has_value(), c.serverErrorMessage.has_value());
        if (serverError && c.serverErrorMessage) {
            EXPECT_EQ(serverError->message, c.serverErrorMessage);
        }
        EXPECT_TRUE(telemetryEvent(QStringLiteral("asr.ws.missing"), before).has_value());
    }
}

TEST_F(ResultResolutionTest, TimesOutOnTheCoordinatorClockAndDropsTheSession)
{
    resolved().setConnecting(true);
    addRecord(sessionID, QStringLiteral("history text"));
    StartedTask<std::optional<ASRResult>> task = resolve();
    clock->advance(9.9);
    EXPECT_FALSE(task.done());
    EXPECT_FALSE(telemetryEvent(QStringLiteral("asr.ws.wait.timeout")).has_value());

    clock->advance(0.1);
    const std::optional<Telemetry> timeout = telemetryEvent(QStringLiteral("asr.ws.wait.timeout"));
    ASSERT_TRUE(timeout.has_value());
    EXPECT_EQ(timeout->extra->value(QStringLiteral("waited")), QStringLiteral("10.0"));
    EXPECT_EQ(timeout->extra->value(QStringLiteral("sessionID")), sessionID);
    EXPECT_EQ(sessionOf(sessionID), nullptr) << "the session is given up";
    // A final after the limit is not taken; the history is asked instead.
    coordinator().liveText().handleStreamingFinalResult(final(sessionID, QStringLiteral("too late")));
    ASSERT_TRUE(waitFor([&] { return task.done(); }));
    ASSERT_TRUE(task.value()->has_value());
    EXPECT_EQ((*task.value())->transcript, QStringLiteral("history text"));
}

TEST_F(ResultResolutionTest, ACancelledWaitEndsWithoutDiagnostics)
{
    async::CancellationSource cancel;
    StartedTask<std::optional<ASRResult>> task = resolve(10.0, cancel.token());
    cancel.cancel();
    ASSERT_TRUE(waitFor([&] { return task.done(); }));
    EXPECT_FALSE(task.value()->has_value());
    EXPECT_TRUE(telemetry.events().isEmpty());
}

// The newest three pages of fifty records are searched for the first record of the session.
TEST_F(ResultResolutionTest, SearchesTheNewestHistoryPages)
{
    struct Case
    {
        const char *name;
        int newerRecords;
        bool blankNewerRecordOfTheSession;
        std::optional<QString> expected;
    };
    for (const Case &c :
         {Case{"first page", 3, false, QStringLiteral("recovered")}, Case{"second page", 60, false, QStringLiteral("recovered")},
          Case{"a blank record of the session hides the rest of its page", 10, true, std::nullopt},
          Case{"beyond three pages", 150, false, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        service().state().history().clear(userID());
        addRecord(sessionID, QStringLiteral(" recovered "));
        addOtherRecords(c.newerRecords);
        if (c.blankNewerRecordOfTheSession) {
            // Both records of the session on the second page: the older one is not looked at.
            addRecord(sessionID, QStringLiteral("  "));
            addOtherRecords(60);
        }
        const std::optional<ASRResult> result = testsupport::runTask(resolution().fetchHistoryResult(sessionID, requestID, 3));
        EXPECT_EQ(result ? std::optional(result->transcript) : std::nullopt, c.expected);
    }
}

// A history request that fails ends the search without a result and says why; one that the quit
// ends (the calls in flight end cancelled) is no failure and ends it without a word.
TEST_F(ResultResolutionTest, AFailedHistorySearchIsLoggedButOneEndedByTheQuitIsNot)
{
    const QString path = TranscribeHistoryService::historyPath;
    struct Case
    {
        const char *name;
        std::function<void()> endTheCall;
        bool logged;
    };
    const Case cases[] = {
        {"the service fails", [&] { service().releaseAnswers("GET", path); }, true},
        {"the quit ends the call", [] { OrvNetworkManager::finishAllSessions(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().scriptNext("GET", path, devservice::DevResponse::businessError(500100, QStringLiteral("busy")));
        service().holdAnswers("GET", path);
        StartedTask<std::optional<ASRResult>> search(resolution().fetchHistoryResult(sessionID, requestID, 3));
        ASSERT_TRUE(waitFor([&] { return service().heldAnswers("GET", path) == 1; }));

        LogCapture logs;
        c.endTheCall();
        ASSERT_TRUE(waitFor([&] { return search.done(); }));
        ASSERT_TRUE(search.value().has_value());
        EXPECT_FALSE(search.value()->has_value());
        QStringList errors;
        for (const LogCapture::Entry &entry : logs.entries()) {
            if (entry.type == QtWarningMsg || entry.type == QtCriticalMsg)
                errors.append(entry.message);
        }
        if (c.logged)
            EXPECT_EQ(errors.filter(QStringLiteral("] History recovery failed: busy")).size(), 1) << logs.allText().toStdString();
        else
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        service().releaseAnswers("GET", path);
    }
    setUpNetwork(configuration());
}

TEST_F(ResultResolutionTest, HistoryRecordBecomesAResult)
{
    using Status = ASRResult::PolishResult::Status;
    struct Case
    {
        const char *name;
        std::optional<QString> polished;
        std::optional<QString> transcript;
        std::optional<QString> polishStatus;
        std::optional<QString> text;
        std::optional<Status> status;
    };
    for (const Case &c :
         {Case{"polished text first", QStringLiteral(" polished "), QStringLiteral("raw"), QStringLiteral("COMPLETED"),
               QStringLiteral("polished"), Status::Completed},
          Case{"blank polish gives the transcript", QStringLiteral(" \n"), QStringLiteral(" raw "), QStringLiteral("skipped"),
               QStringLiteral("raw"), Status::Skipped},
          Case{"unknown polish status counts as failed", std::nullopt, QStringLiteral("raw"), QStringLiteral("pending"),
               QStringLiteral("raw"), Status::Failed},
          Case{"no polish status, no polish", std::nullopt, QStringLiteral("raw"), std::nullopt, QStringLiteral("raw"),
               std::nullopt},
          Case{"no text at all", QStringLiteral(" "), std::nullopt, QStringLiteral("completed"), std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        TranscribeHistoryItem item;
        item.sessionID = sessionID;
        item.polishedText = c.polished;
        item.transcriptText = c.transcript;
        item.polishStatus = c.polishStatus;
        const std::optional<ASRResult> result = ResultResolution::asrResult(item);
        EXPECT_EQ(result ? std::optional(result->transcript) : std::nullopt, c.text);
        if (result) {
            EXPECT_EQ(result->polish ? std::optional(result->polish->status) : std::nullopt, c.status);
        }
    }
}

} // namespace
