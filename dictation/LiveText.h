#pragma once

#include "dictation/StreamingFinalResult.h"

#include <QString>

class RodaCoordinator;

// The streaming session's partial texts as the capsule's live preview, and its final result.
class LiveText
{
public:
    explicit LiveText(RodaCoordinator &coordinator);

    void handleStreamingPartial(const QString &text);
    void updatePreviewSegments(const QString &text);
    // Stores the final (unless its session lost its heartbeat or connection) and announces it.
    void handleStreamingFinalResult(const StreamingFinalResult &result);

private:
    RodaCoordinator &m_coordinator;
};
