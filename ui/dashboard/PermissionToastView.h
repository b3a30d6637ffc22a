#pragma once

#include "core/PermissionMonitor.h"

#include <QWidget>

#include <functional>

class QPushButton;

// The dark warning that a permission is missing, with a button to its system settings.
class PermissionToastView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 520;

    PermissionToastView(SystemPermission permission, std::function<void()> openSettings, QWidget *parent = nullptr);

    SystemPermission permission() const { return m_permission; }
    QPushButton *settingsButton() const { return m_button; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SystemPermission m_permission;
    QPushButton *m_button = nullptr;
};
