#include "app/BlankAccountPanelSettingsTab.h"

#include <QWidget>

QWidget *BlankAccountPanelSettingsTab::makeSettingsCard(HotkeyCaptureSlotState &, HotkeyTooltipState &, QWidget *parent)
{
    return new QWidget(parent);
}

QWidget *BlankAccountPanelSettingsTab::makeMicrophoneTestCard(QWidget *)
{
    return nullptr;
}
