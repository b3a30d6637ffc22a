#pragma once

#include "dashboard/AccountPanelNav.h"

#include <QAbstractButton>

// One tab of the panel's sidebar: the tab's symbol and name, on a white rounded plate while it is
// the selected tab. Its whole padded rectangle takes clicks, clear parts included.
class AccountPanelSidebarButton final : public QAbstractButton
{
    Q_OBJECT

public:
    AccountPanelSidebarButton(AccountPanelNav item, bool isActive, QWidget *parent = nullptr);

    AccountPanelNav item() const { return m_item; }
    bool isActive() const { return m_isActive; }
    void setActive(bool active);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AccountPanelNav m_item;
    bool m_isActive;
};
