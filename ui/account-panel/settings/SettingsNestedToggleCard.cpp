#include "ui/account-panel/settings/SettingsNestedToggleCard.h"

#include "ui/account-panel/settings/AccountPanelSettingsPalette.h"

#include <QBoxLayout>
#include <QPainter>

SettingsNestedToggleCard::SettingsNestedToggleCard(QWidget *content, int horizontalExpansion, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalExpansion, 16, horizontalExpansion, 16);
    layout->addWidget(content);
}

void SettingsNestedToggleCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accountpanelsettingspalette::rule, 1));
    painter.setBrush(accountpanelsettingspalette::nestedCardFill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

#include "moc_SettingsNestedToggleCard.cpp"
