#pragma once

#include "ui/dashboard/GlobalToastView.h"
#include "ui/dashboard/PermissionToastView.h"

#include "core/PermissionMonitor.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DashboardToasts;

// The window's toast layer over the whole window: the home, retry and dictionary toasts at the
// bottom trailing corner (the dictionary toast in front) and the permission warning at the bottom
// centre, in front of them all. The toasts take no clicks; the warning, which lives beside the
// layer so that clicks elsewhere still reach the window, takes them for its button.
class DashboardToastOverlayStack final : public QWidget
{
    Q_OBJECT

public:
    using OpenPermissionSettings = std::function<void(SystemPermission permission)>;

    DashboardToastOverlayStack(DashboardToasts &toasts, OpenPermissionSettings openPermissionSettings, QWidget *parent = nullptr);
    ~DashboardToastOverlayStack() override;

    GlobalToastView *homeToast() const { return m_home; }
    GlobalToastView *retryToast() const { return m_retry; }
    GlobalToastView *dictionaryToast() const { return m_dictionary; }
    PermissionToastView *permissionToast() const { return m_permission; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void refresh();
    void layOut();

    DashboardToasts &m_toasts;
    const OpenPermissionSettings m_openPermissionSettings;
    QPointer<GlobalToastView> m_home;
    QPointer<GlobalToastView> m_retry;
    QPointer<GlobalToastView> m_dictionary;
    QPointer<PermissionToastView> m_permission;
    bool m_isLeavingForSettings = false;
};
