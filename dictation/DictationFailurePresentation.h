#pragma once

#include "core/DebugTracer.h"
#include "dictation/DictationFailure.h"

#include <QMap>
#include <QString>

#include <optional>

// Every text and key a failed dictation leaves behind: logs, traces, analytics, the history entry
// and the capsule. The coordinator performs the effects; this record only says what they carry.
//
// The coordinator's order: server errors write the error log, trace, telemetry and analytics,
// then the release latency and the history entry; a too-short recording its trace and analytics,
// then the latency and the history entry; a fallback failure its error log, the latency, the
// trace and analytics, then keeps the retry clip and writes the history entry with its retry id.
struct DictationFailurePresentation
{
    using Extra = QMap<QString, QString>;

    // The trace and telemetry step of an error that the recognition service sent.
    static inline const QString serverErrorStep = QStringLiteral("asr.ws.server.error");

    struct Telemetry
    {
        QString category;
        QString name;
        QString message;
        Extra extra;

        friend bool operator==(const Telemetry &, const Telemetry &) = default;
    };

    // An error-level log line written before anything else.
    std::optional<QString> errorLog;
    // The reason of the release-latency trace (always a failure).
    QString latencyReason;

    QString traceStep;
    DebugTracer::Level traceLevel = DebugTracer::Level::Error;
    QString traceMessage;
    std::optional<Extra> traceExtra;

    std::optional<Telemetry> telemetry;

    QString analyticsSubEvent;
    QString analyticsError;
    std::optional<Extra> analyticsExtra;
    // The analytics record comes first, then a forced session refresh is awaited (its outcome is
    // not read), and only then the latency and the trace.
    bool refreshesSessionFirst = false;

    QString historyMessage;
    // The history message instead, when the recording to be kept for a retry could not be kept:
    // the row then offers no retry and must not promise one.
    QString historyMessageNotKept;
    QString capsuleMessage;
    // Written by the capsule's "transcription failed" report, at error level.
    std::optional<QString> transcriptionErrorLog;

    // The recording is stored offline, and its id travels with the history entry for a retry.
    bool keepsRetryClip = false;
    // The session's heartbeat-lost and connection-failed markers are cleared.
    bool clearsStreamingMarkers = false;
};

DictationFailurePresentation presentDictationFailure(const DictationFailure &failure);

// A failure's cause followed by the note that its recording could not be kept for a retry.
QString recordingNotKeptMessage(const QString &cause);
