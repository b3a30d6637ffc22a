#pragma once

#include "core/RodaLogger.h"
#include "onboarding/LegacyUserFlag.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class PermissionProbe;
class SystemSettingsOpener;
class UserDefaults;

// The first-run onboarding's completion flag and permission state.
//
// Completion is kept per user under "OnboardingCompleted_" + user id, beside the legacy global
// "OnboardingCompleted", which is written only when no user is known; it belongs to one account
// at most (LegacyUserFlag).
//
// An instance publishes whether accessibility and the microphone are granted (the desktop has no
// prompt for either: a request reads the state again and, when it is missing, opens the
// desktop's settings page where there is one). It checks when made and each time the
// application becomes active. Main thread only.
class OnboardingManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        bool accessibilityPermissionGranted READ accessibilityPermissionGranted NOTIFY accessibilityPermissionGrantedChanged)
    Q_PROPERTY(bool microphonePermissionGranted READ microphonePermissionGranted NOTIFY microphonePermissionGrantedChanged)
    Q_PROPERTY(bool isCheckingPermissions READ isCheckingPermissions NOTIFY isCheckingPermissionsChanged)
    Q_PROPERTY(bool microphonePermissionDenied READ microphonePermissionDenied NOTIFY microphonePermissionDeniedChanged)

public:
    static inline const QString legacyCompletionKey = QStringLiteral("OnboardingCompleted");
    static inline const QString userCompletionKeyPrefix = QStringLiteral("OnboardingCompleted_");

    // Without a user id: the legacy flag. With one: the user's flag when anything is stored
    // there (an explicit false wins), else a true legacy flag that no other account has taken
    // over, copied into the user's key.
    static bool isOnboardingCompleted(const std::optional<QString> &userID, UserDefaults &defaults);
    // Stores true in the user's key, or in the legacy one (owned by no account) without a user id.
    static void markOnboardingCompleted(const std::optional<QString> &userID, UserDefaults &defaults);

    // Checks both permissions at once (before the callback can be set).
    OnboardingManager(PermissionProbe &probe, SystemSettingsOpener &settingsOpener, QObject *parent = nullptr);

    bool accessibilityPermissionGranted() const { return m_accessibilityPermissionGranted; }
    bool microphonePermissionGranted() const { return m_microphonePermissionGranted; }
    bool isCheckingPermissions() const { return m_isCheckingPermissions; }
    bool microphonePermissionDenied() const { return m_microphonePermissionDenied; }

    // Called after every full check and after each request's result.
    std::function<void()> onPermissionsChanged;

    // Both permissions read again, then the callback.
    void checkPermissions();
    void checkAccessibilityPermission();
    void checkMicrophonePermission();
    void requestAccessibilityPermission();
    void requestMicrophonePermission();
    void openMicrophoneSettings();

Q_SIGNALS:
    void accessibilityPermissionGrantedChanged(bool granted);
    void microphonePermissionGrantedChanged(bool granted);
    void isCheckingPermissionsChanged(bool checking);
    void microphonePermissionDeniedChanged(bool denied);

private:
    static const LegacyUserFlag &completionFlag();

    void setAccessibilityPermissionGranted(bool granted);
    void setMicrophonePermissionGranted(bool granted);
    void setIsCheckingPermissions(bool checking);
    void setMicrophonePermissionDenied(bool denied);
    void notifyPermissionsChanged();

    PermissionProbe &m_probe;
    SystemSettingsOpener &m_settingsOpener;
    const RodaLogger m_logger{QStringLiteral("onboarding")};
    bool m_accessibilityPermissionGranted = false;
    bool m_microphonePermissionGranted = false;
    bool m_isCheckingPermissions = false;
    bool m_microphonePermissionDenied = false;
};
