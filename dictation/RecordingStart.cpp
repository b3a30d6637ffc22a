#include "dictation/RecordingStart.h"

#include "dictation/RodaCoordinator.h"

RecordingStart::RecordingStart(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void RecordingStart::handleHotkeyDown(bool /*scheduleHandsFree*/) {}

void RecordingStart::handleHandsFreeHotkey() {}

void RecordingStart::handleNoAvailableMicrophone(bool /*ignoreNextHotkeyUp*/) {}

void RecordingStart::cancelPendingStartASR() {}

void RecordingStart::flushPendingStartASR() {}

void RecordingStart::emitPendingStartASR(const QString & /*requestID*/) {}

std::optional<QString> RecordingStart::shortcutLabel(const QString & /*trigger*/)
{
    return std::nullopt;
}
