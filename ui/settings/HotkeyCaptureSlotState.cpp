#include "ui/settings/HotkeyCaptureSlotState.h"

void HotkeyCaptureSlotState::setSlot(const std::optional<HotkeyCaptureSlot> &slot)
{
    if (m_slot == slot)
        return;
    m_slot = slot;
    Q_EMIT slotChanged();
}

#include "moc_HotkeyCaptureSlotState.cpp"
