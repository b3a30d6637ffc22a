#pragma once

#include <QString>

class RodaCoordinator;

// The hands-free latch: a recording that goes on after the key is released, until the user stops it;
// and the result toast it ends in.
class HandsFreeLatch
{
public:
    explicit HandsFreeLatch(RodaCoordinator &coordinator);

    // Latches the running recording; does nothing without one or when it is already latched. A
    // long press latched before its attribution deadline is reported as started by the hands-free
    // shortcut.
    void activateHandsFreeLatch();
    // Drops the capsule's own toast line; its dismiss handler is released without being called.
    void clearCapsuleToast();
    // Shows the text in the hands-free toast (closing one already shown) until it is dismissed.
    void showResultToast(const QString &text, const QString &title);

private:
    void attributeStartToHandsFree();
    // The capsule's cancel control: ends the latched recording, or only the latch when the
    // recording has already ended.
    void cancelFromCapsule();

    RodaCoordinator &m_coordinator;
};
