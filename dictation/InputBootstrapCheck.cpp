#include "dictation/InputBootstrapCheck.h"

#include "dictation/RodaCoordinator.h"

InputBootstrapCheck::InputBootstrapCheck(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void InputBootstrapCheck::scheduleInputBootstrapCheck(const QString & /*requestID*/, const QString & /*reason*/, double /*delay*/)
{
}

void InputBootstrapCheck::runInputBootstrapCheck(const QString & /*requestID*/, const QString & /*reason*/, double /*delay*/) {}
