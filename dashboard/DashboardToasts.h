#pragma once

#include "dashboard/DelayedCalls.h"
#include "dashboard/GlobalToastPresentation.h"

#include "core/PermissionMonitor.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

// The toasts of the dashboard window: a home toast (confirmations), a retry toast (failures) and
// the dictionary's styled toast, each taken down after its delay unless a newer showing of its
// kind replaced it, plus the warning about the first missing permission. The window's toast layer
// draws whatever this holds. Main thread only.
class DashboardToasts : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds homeToastDuration{2200};
    static constexpr std::chrono::milliseconds retryToastDuration{2200};
    static constexpr std::chrono::milliseconds dictionaryToastDuration{2000};

    explicit DashboardToasts(DelayedCalls &delays, QObject *parent = nullptr);

    const std::optional<QString> &homeToastMessage() const { return m_homeToastMessage; }
    const std::optional<QString> &retryToastMessage() const { return m_retryToastMessage; }
    const std::optional<GlobalToastPresentation> &dictionaryToastPresentation() const { return m_dictionaryToast; }

    void showHomeToast(const QString &message);
    void showRetryToast(const QString &message);
    void showDictionaryToast(const GlobalToastPresentation &presentation,
                             std::chrono::milliseconds duration = dictionaryToastDuration);

    const PermissionStates &permissionState() const { return m_permissionState; }
    const std::optional<SystemPermission> &activePermissionToast() const { return m_activePermissionToast; }
    const std::optional<SystemPermission> &suppressedPermission() const { return m_suppressedPermission; }

    // Accessibility when it is missing, else the microphone when it is missing, else none.
    std::optional<SystemPermission> missingPermission() const;
    // Stores the states and brings the warning in line with them.
    void setPermissionState(const PermissionStates &states);
    // Warns about the missing permission unless the user was sent to its settings already.
    void refreshPermissionToast();
    void hidePermissionToast();
    // The user pressed the warning's settings button: no warning for that permission until none
    // is missing or the application becomes active again.
    void suppressPermission(SystemPermission permission);
    void clearPermissionSuppression();

Q_SIGNALS:
    void changed();

private:
    template<typename Content>
    void show(Content &content, QUuid &token, Content value, std::chrono::milliseconds duration);
    void setActivePermissionToast(std::optional<SystemPermission> permission);

    DelayedCalls &m_delays;
    std::optional<QString> m_homeToastMessage;
    QUuid m_homeToastToken = QUuid::createUuid();
    std::optional<QString> m_retryToastMessage;
    QUuid m_retryToastToken = QUuid::createUuid();
    std::optional<GlobalToastPresentation> m_dictionaryToast;
    QUuid m_dictionaryToastToken = QUuid::createUuid();

    PermissionStates m_permissionState;
    std::optional<SystemPermission> m_activePermissionToast;
    std::optional<SystemPermission> m_suppressedPermission;
};
