#pragma once

#include <QString>

class RodaCoordinator;

// The check that the input device delivers audio soon after a recording starts. A silent device
// after a switch is restarted, or given more time while the key is held, a bounded number of
// times; after that, or at once for a normal recording, the dictation fails.
class InputBootstrapCheck
{
public:
    explicit InputBootstrapCheck(RodaCoordinator &coordinator);

    // Replaces any pending check with one that runs after `delay` seconds.
    void scheduleInputBootstrapCheck(const QString &requestID, const QString &reason, double delay);
    void runInputBootstrapCheck(const QString &requestID, const QString &reason, double delay);

private:
    // Stops and starts the capture afresh; false when it did not start.
    bool restartCapture();
    void failWithoutAudio(const QString &requestID);

    RodaCoordinator &m_coordinator;
};
