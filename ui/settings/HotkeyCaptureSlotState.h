#pragma once

#include "ui/settings/HotkeyTooltip.h"

#include <QObject>

#include <optional>

// Which hotkey row records, shared by the rows of one host so that at most one records at a
// time. None: no row records.
class HotkeyCaptureSlotState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<HotkeyCaptureSlot> &slot() const { return m_slot; }
    void setSlot(const std::optional<HotkeyCaptureSlot> &slot);

Q_SIGNALS:
    void slotChanged();

private:
    std::optional<HotkeyCaptureSlot> m_slot;
};
