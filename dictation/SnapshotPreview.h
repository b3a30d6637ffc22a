#pragma once

class RodaCoordinator;

// A preview from snapshots of the recording, when no streaming session is open.
class SnapshotPreview
{
public:
    explicit SnapshotPreview(RodaCoordinator &coordinator);

    void startPreviewLoopIfNeeded();
    void schedulePreviewPolling();

private:
    RodaCoordinator &m_coordinator;
};
