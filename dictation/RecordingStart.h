#pragma once

#include <QString>
#include <optional>

class RodaCoordinator;

// The press of the push-to-talk or hands-free shortcut: a new dictation begins.
class RecordingStart
{
public:
    explicit RecordingStart(RodaCoordinator &coordinator);

    void handleHotkeyDown(bool scheduleHandsFree);
    void handleHandsFreeHotkey();
    void handleNoAvailableMicrophone(bool ignoreNextHotkeyUp);
    void cancelPendingStartASR();
    void flushPendingStartASR();
    void emitPendingStartASR(const QString &requestID);
    static std::optional<QString> shortcutLabel(const QString &trigger);

private:
    RodaCoordinator &m_coordinator;
};
