#include "dictation/HandsFreeLatch.h"

#include "dictation/RodaCoordinator.h"

HandsFreeLatch::HandsFreeLatch(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void HandsFreeLatch::activateHandsFreeLatch() {}

void HandsFreeLatch::clearCapsuleToast() {}

void HandsFreeLatch::showResultToast(const QString & /*text*/, const QString & /*title*/) {}
