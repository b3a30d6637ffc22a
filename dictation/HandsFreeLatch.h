#pragma once

#include <QString>

class RodaCoordinator;

// The hands-free latch: a recording that goes on after the key is released, until the user stops it;
// and the result toast it ends in.
class HandsFreeLatch
{
public:
    explicit HandsFreeLatch(RodaCoordinator &coordinator);

    void activateHandsFreeLatch();
    void clearCapsuleToast();
    void showResultToast(const QString &text, const QString &title);

private:
    RodaCoordinator &m_coordinator;
};
