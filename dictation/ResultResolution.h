#pragma once

#include "async/CancellationToken.h"
#include "dictation/StreamingFinalResult.h"
#include "services/TranscribeHistoryItem.h"
#include "speech/ASRResult.h"
#include "speech/ASRStreamingServerError.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <optional>

class RodaCoordinator;

// The final text of a released recording: the streamed final of its session, awaited for a
// while, else the server's record of that session in the transcription history. A final is used
// only when it belongs to the session being resolved. Waiting follows the coordinator's
// streamingStateChanged signal (no polling), and every time limit runs on the coordinator's
// clock, so a final that arrives is used at once and tests drive the limits by hand.
class ResultResolution
{
public:
    static constexpr double historyTimeout = 3.0; // seconds
    static constexpr int historyPageSize = 50;
    static constexpr int historyMaxPages = 3;

    explicit ResultResolution(RodaCoordinator &coordinator);

    // The streamed final, else the history record; absent when neither came. Never throws; a
    // cancelled token ends it with absent.
    QCoro::Task<std::optional<ASRResult>> resolveWSOrHistoryResult(QString sessionID, QString requestID, double wsTimeout,
                                                                   async::CancellationToken token = {});
    // Waits up to `timeout` seconds for the final of `sessionID`, asking that session alone. Ends
    // early, absent, on its server error, lost heartbeat, failed connection or cut held audio, and
    // when it has been ended: no usable final follows any of them.
    QCoro::Task<std::optional<StreamingFinalResult>> awaitStreamingFinalResult(QString sessionID, QString requestID,
                                                                               double timeout,
                                                                               async::CancellationToken token = {});
    // The history search, given up after `timeout` seconds. A search still running then is left
    // to finish on its own and its answer dropped: the history client cannot abort a request.
    QCoro::Task<std::optional<ASRResult>> fetchHistoryResultWithTimeout(QString sessionID, QString requestID, double timeout,
                                                                        async::CancellationToken token = {});
    // The newest `maxPages` pages of the history, searched for the first record of the session.
    // Nothing when a request fails (logged) or is given up (the quit ends it, cancelled: unlogged).
    QCoro::Task<std::optional<ASRResult>> fetchHistoryResult(QString sessionID, QString requestID, int maxPages);

    // The record's polished text, else its transcript; absent when both are blank.
    static std::optional<ASRResult> asrResult(const TranscribeHistoryItem &item);

private:
    std::optional<ASRResult> takeCachedFinal(const QString &sessionID, const QString &requestID);
    void recordStreamingWaitFailure(const QString &step, const QString &message, const QMap<QString, QString> &extra,
                                    const QMap<QString, QString> &baseExtra, const QString &requestID, const QString &sessionID);
    void recordServerErrorDuringWait(const ASRStreamingServerError &error, const QString &sessionID, const QString &requestID,
                                     const QMap<QString, QString> &baseExtra);
    void recordWaitTimeout(const QString &sessionID, const QString &requestID, double waited,
                           const QMap<QString, QString> &baseExtra);
    void recordHistoryTimeout(const QString &sessionID, const QString &requestID, double timeout);
    void recordMissingResult(const QString &sessionID, const QString &requestID);

    RodaCoordinator &m_coordinator;
};
