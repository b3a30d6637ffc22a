#pragma once

#include "core/PermissionMonitor.h"
#include "onboarding/AnalyticsTracker.h"
#include "onboarding/OnboardingManager.h"
#include "onboarding/OnboardingServices.h"
#include "onboarding/QuorvaneFnMonitor.h"

#include <QObject>

#include <optional>

// The state behind the onboarding window: the two permissions as one value, whether Fn is held,
// the onboarding's local event log, and the completion of onboarding. One per window; the
// window's host is its only caller. Main thread.
class OnboardingViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PermissionStates permissionStates READ permissionStates NOTIFY permissionStatesChanged)
    Q_PROPERTY(bool fnPressed READ fnPressed WRITE setFnPressed NOTIFY fnPressedChanged)

public:
    explicit OnboardingViewModel(OnboardingServices services, QObject *parent = nullptr);
    ~OnboardingViewModel() override;

    OnboardingManager &permissionManager() { return m_permissionManager; }
    QuorvaneFnMonitor &fnMonitor() { return m_fnMonitor; }
    const OnboardingServices &services() const { return m_services; }

    PermissionStates permissionStates() const { return m_permissionStates; }
    bool fnPressed() const { return m_fnPressed; }
    void setFnPressed(bool pressed);

    // A full permission check, then the mirror brought up to date.
    void refreshPermissions();
    void syncPermissionStates();
    // The completion events and log line, then the signed-in account's completion flag.
    void completeOnboarding(bool isSkipped, const std::optional<QString> &skippedStep);

Q_SIGNALS:
    void permissionStatesChanged(const PermissionStates &states);
    void fnPressedChanged(bool pressed);

private:
    void setupBindings();

    OnboardingServices m_services;
    OnboardingManager m_permissionManager;
    PermissionStates m_permissionStates;
    bool m_fnPressed = false;
    QuorvaneFnMonitor m_fnMonitor;
    std::optional<AnalyticsTracker> m_analyticsTracker;
};
