#include "ui/account-panel/settings/SettingsToggleRow.h"

#include "ui/account-panel/settings/AccountPanelSettingsPalette.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>

SettingsToggleRow::SettingsToggleRow(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
    , m_subtitle(new QLabel(subtitle))
    , m_switch(new SettingsSwitch)
{
    m_title->setFont(viewstyle::systemFont(14));
    viewstyle::setTextColor(*m_title, accountpanelsettingspalette::primary);
    m_subtitle->setFont(viewstyle::systemFont(12));
    viewstyle::setTextColor(*m_subtitle, accountpanelsettingspalette::secondary);
    m_subtitle->setWordWrap(true);
    m_switch->setFixedSize(SettingsSwitch::trackSize);
    m_switch->setAccessibleName(title);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addLayout(texts, 1);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
}
