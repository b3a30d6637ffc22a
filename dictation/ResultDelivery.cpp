#include "dictation/ResultDelivery.h"

#include "dictation/RodaCoordinator.h"

ResultDelivery::ResultDelivery(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void ResultDelivery::resetCapsuleAfterDelivery() {}

void ResultDelivery::resetCapsuleAndEndHandsFree() {}
