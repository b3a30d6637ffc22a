#pragma once

#include "ui/dashboard/DashboardSlots.h"

#include <QPointer>

class DashboardNavigation;
class VersionUpdateController;
class VersionUpdatePromptView;

// The dashboard's update prompt over the update controller: the card shows while a release is
// presented, follows the controller's state, and sends its buttons to the controller; "view more"
// opens the settings panel on its about tab.
class DashboardUpdatePrompt final : public DashboardUpdatePromptSlot
{
    Q_OBJECT

public:
    // Both outlive the prompt.
    DashboardUpdatePrompt(VersionUpdateController &controller, DashboardNavigation &navigation, QObject *parent = nullptr);

    bool isPresented() const override;
    bool isForced() const override;
    Placement placement() const override;
    QWidget *makePrompt(QWidget *parent) override;

private:
    void refreshCard();

    VersionUpdateController &m_controller;
    DashboardNavigation &m_navigation;
    QPointer<VersionUpdatePromptView> m_card;
};
