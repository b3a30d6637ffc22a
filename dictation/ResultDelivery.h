#pragma once

#include <QString>

class RodaCoordinator;

// The recognised, finalised text delivered: typed into the target application or shown in a toast.
class ResultDelivery
{
public:
    explicit ResultDelivery(RodaCoordinator &coordinator);

    void resetCapsuleAfterDelivery();
    void resetCapsuleAndEndHandsFree();

private:
    RodaCoordinator &m_coordinator;
};
