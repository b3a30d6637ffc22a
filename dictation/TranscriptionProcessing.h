#pragma once

#include "async/CancellationToken.h"
#include "audio/RecordedClip.h"
#include "dictation/DictationFailureHandling.h"
#include "dictation/DictationRequest.h"
#include "dictation/DictationsInFlight.h"
#include "dictation/HTTPFallbackResult.h"
#include "dictation/OfflineCopies.h"
#include "speech/ASRResult.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>

class RodaCoordinator;
struct ProcessingRun;

// A released recording turned into a result: the streamed final (or the server's history of the
// session), else the batch recognition of the whole recording, else a mapped failure or an
// offline copy that can be retried. A failed stream (failed connection, lost heartbeat, server
// error) goes to the batch recognition; after a lost stream the offline copy is the last resort
// when that fails over the network too.
class TranscriptionProcessing
{
public:
    static constexpr double wsTimeout = 10.0; // seconds to wait for the streamed final
    // A polish error code with which the server's inline polish is not used.
    static constexpr qint64 inlinePolishDisabledCode = 660150;

    explicit TranscriptionProcessing(RodaCoordinator &coordinator);

    // Every outcome shows in the capsule, the finalisation, the history and the diagnostics; never
    // throws. A run whose `token` is cancelled before it has a text keeps the recording as an
    // offline copy. Each call is a run of its own: runs of different dictations do not interfere.
    // A run belongs to the user the coordinator works for when it starts; it writes and sends
    // nothing once the coordinator has stopped or works for another user.
    QCoro::Task<void> processTranscription(RecordedClip clip, DictationRequest request, std::optional<double> releaseTimestamp,
                                           bool skipStreamingResult, async::CancellationToken token = {});

    // Ends the active dictation session (and its onboarding type) when it is `sessionID`.
    void clearActiveDictationSession(const QString &sessionID);

    // The server's inline polish of a streamed or history result: its trimmed text when the
    // polish completed without the disabling code and left some text.
    static std::optional<QString> inlinePolishText(const ASRResult &result);

    DictationFailureHandling &failures() { return m_failures; }
    DictationsInFlight &inFlight() { return m_inFlight; }

    // Keeps every run that has no outcome yet as an offline copy of the user it was started for,
    // then closes all runs and retries, so that whatever they still try to write is dropped. The
    // coordinator's stop does this while that user is still its own.
    void settleInFlight();

private:
    enum class OfflineSituation {
        networkDownBeforeStream,
        streamLostBeforeWait,
        streamLostAfterWait,
        networkDownBeforeFallback,
        interrupted,
    };

    void settleIdentity(DictationRequest &request);
    void settleInstruction(ProcessingRun &run, const std::optional<QString> &selection);
    bool hasStreamingSession(const QString &sessionID) const;
    void markHeartbeatLostIfStale(const QString &sessionID);
    bool streamLost(const QString &sessionID) const;
    bool heldAudioCut(const QString &sessionID) const;
    void clearStreamLostMarkers(const QString &sessionID);
    QString flagsText(const QString &sessionID) const;
    QString releaseDurationText(const std::optional<double> &releaseTimestamp) const;
    bool recordServerError(const ProcessingRun &run, bool beforeWait);
    std::optional<DictationFailure> tooShortFailure(const ProcessingRun &run) const;

    QCoro::Task<void> decide(ProcessingRun run, bool skipStreamingResult, bool awaitsStream, async::CancellationToken token);
    QCoro::Task<void> fallBack(ProcessingRun run, bool skipStreamingResult, std::optional<OfflineSituation> streamLoss,
                               async::CancellationToken token);
    QCoro::Task<void> finalizeStreamResult(ProcessingRun run, ASRResult result);
    QCoro::Task<void> finalizeBatchResult(ProcessingRun run, HTTPFallbackResult result);
    QCoro::Task<void> handleFallbackError(ProcessingRun run, std::exception_ptr error,
                                          std::optional<OfflineSituation> streamLoss);
    void keepOffline(const ProcessingRun &run, OfflineSituation situation);
    void writeOfflineCopy(const ProcessingRun &run, OfflineSituation situation);
    // Whether the run may still write and send: it was not closed by a stop, and the coordinator
    // still works for the user it was started for. Logs the drop otherwise.
    bool stillOwned(const ProcessingRun &run) const;

    RodaCoordinator &m_coordinator;
    OfflineCopies m_offlineCopies;
    DictationFailureHandling m_failures;
    DictationsInFlight m_inFlight;
};
