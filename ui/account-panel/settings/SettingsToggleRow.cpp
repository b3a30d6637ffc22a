#include "ui/account-panel/settings/SettingsToggleRow.h"

#include "ui/account-panel/settings/AccountPanelSettingsPalette.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>

SettingsToggleRow::SettingsToggleRow(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_switch(new SettingsSwitch)
{
    auto *titleLabel = new QLabel(title);
    titleLabel->setFont(viewstyle::systemFont(14));
    viewstyle::setTextColor(*titleLabel, accountpanelsettingspalette::primary);
    auto *subtitleLabel = new QLabel(subtitle);
    subtitleLabel->setFont(viewstyle::systemFont(12));
    viewstyle::setTextColor(*subtitleLabel, accountpanelsettingspalette::secondary);
    subtitleLabel->setWordWrap(true);
    m_switch->setFixedSize(SettingsSwitch::trackSize);
    m_switch->setAccessibleName(title);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addLayout(texts, 1);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
}

#include "moc_SettingsToggleRow.cpp"
