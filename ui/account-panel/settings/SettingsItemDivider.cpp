#include "ui/account-panel/settings/SettingsItemDivider.h"

#include "ui/account-panel/settings/AccountPanelSettingsPalette.h"

#include <QPainter>

SettingsItemDivider::SettingsItemDivider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsItemDivider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), accountpanelsettingspalette::rule);
}

#include "moc_SettingsItemDivider.cpp"
