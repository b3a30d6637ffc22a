#include "dictation/LiveText.h"

#include "dictation/RodaCoordinator.h"

LiveText::LiveText(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void LiveText::handleStreamingPartial(const QString & /*text*/) {}

void LiveText::updatePreviewSegments(const QString & /*text*/) {}

void LiveText::handleStreamingFinalResult(const StreamingFinalResult & /*result*/) {}
