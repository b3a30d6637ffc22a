#pragma once

#include "core/HotkeyDescriptor.h"
#include "core/PermissionMonitor.h"
#include "onboarding/HotkeyCaptureStatus.h"
#include "onboarding/OnboardingServices.h"
#include "onboarding/OnboardingStep.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class ScheduledWork;
struct VozoZovurido;

// The step machine of the onboarding window and the state of its five steps: forward, back and
// the automatic step forward 0.35 s after a permission arrives on its own step; the page and
// permission events; the shortcut chosen on the hotkey step (saved and registered at once); the
// practice field that a real dictation types into. Only the practice step ends the flow. Made
// anew, on the landing step, each time a signed-in user meets the flow. Main thread.
class OnboardingFlow final : public QObject
{
    Q_OBJECT

public:
    static inline const QString microphonePermissionTrackingKey = QStringLiteral("onboarding.microphone.permission.result");
    static constexpr double autoAdvanceDelay = 0.35;

    // What the window's host hands the flow.
    struct Callbacks
    {
        std::function<void()> requestAccessibility;
        std::function<void()> requestMicrophone;
        std::function<void(bool isSkipped, const std::optional<QString> &skippedStep)> finishOnboarding;
        std::function<void(OnboardingStep)> onStepChange;
    };

    OnboardingFlow(OnboardingServices services, Callbacks callbacks, PermissionStates permissionStates,
                   QString analyticsProduct = QStringLiteral("palvorin"), QObject *parent = nullptr);
    ~OnboardingFlow() override;

    // The flow came on screen: the shortcut loaded from the settings, the first step reported
    // and its page event sent. `disappear` ends the visit of the step on screen.
    void appear();
    void disappear();

    OnboardingStep step() const { return m_step; }
    void advance();
    void goBack();

    // Permissions, as the host mirrors them.
    PermissionStates permissionStates() const { return m_permissionStates; }
    void setPermissionStates(const PermissionStates &states);
    bool hasPendingAutoAdvance() const { return m_pendingAutoAdvance != nullptr; }
    // The button of a permission step that is not granted yet: the click event, then the request.
    void authorize();
    // The application became active again.
    void applicationBecameActive();

    // Hotkey step.
    bool fnPressed() const { return m_fnPressed; }
    void setFnPressed(bool pressed);
    HotkeyDescriptor hotkeyDescriptor() const { return m_hotkeyDescriptor; }
    bool useFnLongPress() const { return m_useFnLongPress; }
    bool isHotkeyRecording() const { return m_isHotkeyRecording; }
    const HotkeyCaptureStatus &hotkeyStatus() const { return m_hotkeyStatus; }
    // The shortcut as text and as key caps with "+" between them; the Fn role reads "Right Ctrl".
    QString hotkeyDisplayText() const;
    QString hotkeySubtitleText() const;
    QStringList hotkeyTokens() const;
    bool fnKeyHighlighted() const;
    bool hotkeyEmpty() const;
    void startHotkeyRecording();
    void confirmHotkeyStep();
    void handleCapturedHotkey(const HotkeyDescriptor &descriptor);
    // An invalid combination or too many keys.
    void handleCaptureRejected(const HotkeyCaptureStatus &status);
    void handleReservedShortcut(const HotkeyDescriptor &descriptor);
    void cancelHotkeyRecording();

    // Practice step.
    const QString &practiceInput() const { return m_practiceInput; }
    void setPracticeInput(const QString &text);
    bool practiceInputFocused() const { return m_practiceInputFocused; }
    void setPracticeInputFocused(bool focused);
    bool demoSpoken() const { return m_demoSpoken; }
    void finishPractice(bool skipped);
    void skipPractice();

Q_SIGNALS:
    // Any state the views draw changed.
    void changed();
    void stepChanged(OnboardingStep step);

private:
    void setStep(OnboardingStep step);
    void showPage(OnboardingStep step);
    void hidePage(OnboardingStep step);
    bool &pageTracked(OnboardingStep step);
    void scheduleAutoAdvance(OnboardingStep target);
    void cancelPendingAutoAdvance();
    void advanceIfStillEligible(OnboardingStep target);
    void reconcileMicrophoneReport();
    void reportMicrophone(bool granted);
    void loadShortcut(const VozoZovurido &settings);
    void setHotkeyStatus(const HotkeyCaptureStatus &status);
    void setHotkeyRecording(bool recording);
    // The dictation shortcut starts nothing while a shortcut is recorded, nor while the hotkey
    // step is on screen: there its key only lights the keyboard picture, and dictation is tried
    // on the practice step.
    void holdDictationShortcutIfNeeded();
    bool applyHotkey(const HotkeyDescriptor &descriptor);
    void restoreRegistration();
    void track(const class UsageAnalyticsEvent &event);

    OnboardingServices m_services;
    Callbacks m_callbacks;
    QString m_analyticsProduct;
    OnboardingStep m_step = OnboardingStep::landing;
    PermissionStates m_permissionStates;
    PermissionStates m_lastPermissionStates;
    bool m_fnPressed = false;
    bool m_demoSpoken = false;
    HotkeyDescriptor m_hotkeyDescriptor = HotkeyDescriptor::fnKey();
    bool m_useFnLongPress = true;
    bool m_isHotkeyRecording = false;
    bool m_dictationShortcutHeld = false;
    HotkeyCaptureStatus m_hotkeyStatus;
    QString m_practiceInput;
    bool m_practiceInputFocused = false;
    bool m_hasTrackedCursorInput = false;
    std::array<bool, 5> m_pageTracked{};
    std::unique_ptr<ScheduledWork> m_pendingAutoAdvance;
    bool m_appeared = false;
};
