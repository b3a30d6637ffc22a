#pragma once

#include <QString>

class RodaCoordinator;

// The check that the input device delivers audio soon after a recording starts.
class InputBootstrapCheck
{
public:
    explicit InputBootstrapCheck(RodaCoordinator &coordinator);

    // Replaces any pending check with one that runs after `delay` seconds.
    void scheduleInputBootstrapCheck(const QString &requestID, const QString &reason, double delay);
    void runInputBootstrapCheck(const QString &requestID, const QString &reason, double delay);

private:
    RodaCoordinator &m_coordinator;
};
