#include "dictation/SnapshotPreview.h"

#include "dictation/RodaCoordinator.h"

SnapshotPreview::SnapshotPreview(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void SnapshotPreview::startPreviewLoopIfNeeded() {}

void SnapshotPreview::schedulePreviewPolling() {}
