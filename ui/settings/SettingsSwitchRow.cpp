#include "ui/settings/SettingsSwitchRow.h"

#include "ui/settings/SettingsSwitch.h"

#include <QBoxLayout>
#include <QLabel>

SettingsSwitchRow::SettingsSwitchRow(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label))
    , m_switch(new SettingsSwitch)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_label);
    layout->addSpacerItem(new QSpacerItem(16, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
}

#include "moc_SettingsSwitchRow.cpp"
