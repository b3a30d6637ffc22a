#pragma once

#include "async/CancellationToken.h"
#include "speech/ASRResult.h"

#include <QCoroTask>
#include <QPointer>

#include <exception>
#include <optional>

class RodaCoordinator;

// A preview from snapshots of the recording, when no streaming session is open: at a fixed
// interval the audio so far is recognised as a whole and shown like a streamed partial. A snapshot
// is recognised under a session id of its own, never the dictation's (whose final and history
// record belong to the real result), and a failed one leaves no offline copy.
class SnapshotPreview
{
public:
    explicit SnapshotPreview(RodaCoordinator &coordinator);

    // The shortest pause between two passes, in seconds.
    static constexpr double minimumInterval = 0.12;

    // Starts the loop (replacing a running one) while streaming is on and no session is open.
    void startPreviewLoopIfNeeded();
    void schedulePreviewPolling();
    // One pass: snapshot, recognition, live preview.
    static QCoro::Task<void> requestPreviewSnapshot(QPointer<RodaCoordinator> coordinator);

private:
    static QCoro::Task<void> runLoop(QPointer<RodaCoordinator> coordinator, async::CancellationToken token);
    // Whether a pass may run now; false also while one is in flight.
    bool maySnapshot() const;
    void finishPass(const std::optional<QString> &requestID, const std::optional<ASRResult> &result,
                    const std::exception_ptr &failure, double startedAt);

    RodaCoordinator &m_coordinator;
};
