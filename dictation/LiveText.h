#pragma once

#include "dictation/StreamingFinalResult.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class RodaCoordinator;

// The streaming session's partial texts as the capsule's live preview (the part shared with the
// previous text committed, the changed tail interim), and its final result: stored for the
// resolution of its own session, applied to the capsule, traces and metrics only when it belongs
// to the running dictation.
class LiveText
{
public:
    explicit LiveText(RodaCoordinator &coordinator);

    void handleStreamingPartial(const QString &text);
    void updatePreviewSegments(const QString &text);
    // Stores the final in its own session (unless that lost its heartbeat or connection, or its
    // held audio was cut) and announces it; only the running dictation's final shows.
    void handleStreamingFinalResult(const StreamingFinalResult &result);

    // The payload as a trace shows it: sorted keys, every text but identifiers and status words
    // replaced by its length, cut to 2000 characters.
    static QString payloadTraceText(const QJsonObject &payload);

private:
    void applyToRunningDictation(const StreamingFinalResult &result);
    // The running request, else the one whose end-of-recognition context names the session.
    std::optional<QString> requestOf(const QString &sessionID) const;
    void updateMetrics(const QString &requestID, const StreamingFinalResult &result);

    RodaCoordinator &m_coordinator;
};
