#pragma once

#include "core/HotkeyDescriptor.h"
#include "core/RodaLogger.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "input/hotkeys/ModifierEventSignature.h"
#include "input/hotkeys/QtHotkeyScheduler.h"
#include "platform/GlobalKeyboard.h"
#include "platform/KeyboardInputSources.h"

#include <QHash>
#include <QMap>
#include <QObject>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

// Owns every global keyboard hook of the program and turns the user's shortcuts into the events
// of dictation: the dictation shortcut going down and up (a registered shortcut, an intercepting
// stand-in when another program holds the combination, or one modifier key held alone), the
// gestures of the Fn key (played by Right Ctrl), the hands-free shortcut and the persona
// shortcuts. It also puts the keyboard input source back when the dictation shortcut is the
// system's own source switch (Control+Space).
//
// Main thread only, except the asynchronous setters, which may be called from anywhere and take
// effect on the main thread unless the manager is gone by then. Every callback runs on the main
// thread after the key event that caused it has been handled. Every onKeyDown is followed by
// exactly one onKeyUp, also when the shortcut is reset or changed while it is held (but not once
// the manager itself is gone), and no onKeyUp comes without its onKeyDown.
class HotkeyManager : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 dictationHotkeyID = 1;
    static constexpr quint32 handsFreeHotkeyID = 2;
    // A persona's shortcut is registered under this plus its index.
    static constexpr quint32 personaHotkeyBaseID = 100;

    // `keyboard` and `inputSources` belong to the platform services and outlive the manager.
    HotkeyManager(GlobalKeyboard &keyboard, KeyboardInputSources &inputSources, RodaLogger logger,
                  std::shared_ptr<HotkeyScheduler> scheduler = std::make_shared<QtHotkeyScheduler>(), QObject *parent = nullptr);
    // Gives every shortcut and listener back to the keyboard before it returns.
    ~HotkeyManager() override;

    // Makes `descriptor` the dictation shortcut, after dropping the previous one. Throws
    // HotkeyError when it cannot be registered; the dictation shortcut is then unregistered.
    // Not for the reserved pairs (Fn, Fn + Space, disabled).
    void registerHotkey(const HotkeyDescriptor &descriptor);
    void unregisterHotkey();
    // The dictation shortcut last registered; Fn when none is.
    HotkeyDescriptor currentDescriptor() const { return m_currentDescriptor; }

    // While a shortcut is being recorded somewhere in the interface, the dictation and hands-free
    // shortcuts deliver nothing. Asynchronous.
    void setDictationShortcutCaptureActive(bool active);
    // Mutes the dictation and hands-free shortcuts for `seconds` from now; never shortens a mute
    // already running. Asynchronous.
    void suppressDictationShortcut(double seconds);

    // Holding Fn for `activationDelay` (at least 0.1 s) is the dictation shortcut. Asynchronous.
    void updateFnLongPress(bool enabled, double activationDelay);
    // Two short Fn taps within `interval` seconds call onFnDoubleTap. Asynchronous.
    void updateFnDoubleTap(bool enabled, double interval);
    // Installs or removes the Fn listeners according to the gestures enabled.
    void refreshFnMonitors();
    // Fn + Space, a single Fn tap, a lone modifier key, a key combination, or disabled.
    // Asynchronous; a combination that can be neither registered nor intercepted is reported by
    // handsFreeHotkeyUnavailable.
    void updateHandsFreeHotkey(HotkeyDescriptor descriptor);
    // Replaces every persona shortcut: Option with each key code, reporting the persona index.
    // Asynchronous; failures are only logged.
    void registerPersonaHotkeys(QMap<quint16, int> mapping);

    std::function<void()> onKeyDown;
    std::function<void()> onKeyUp;
    // The dictation key (the Fn key's hold) went down and its hold is pending: onKeyDown follows
    // when it is recognised and delivered, onHoldDropped when the press ends as a tap or a
    // combination first, or when the gate drops its key-down. Every onHoldPending ends in exactly
    // one of the two; none comes while the gate is closed or another key-down is held.
    std::function<void()> onHoldPending;
    std::function<void()> onHoldDropped;
    std::function<void()> onFnDoubleTap;
    std::function<void(int)> onPersonaShortcut;
    std::function<void()> onHandsFreeShortcut;

Q_SIGNALS:
    // The hands-free key combination works neither as a registered shortcut nor through key
    // interception: it does nothing until another is chosen.
    void handsFreeHotkeyUnavailable(const HotkeyDescriptor &descriptor);

private:
    // The tap bookkeeping's "no tap": every elapsed time since it is longer than any interval.
    static constexpr double distantPast = -std::numeric_limits<double>::infinity();

    // Which hook delivered the dictation key-down that is being held, so that only that hook's
    // key-up ends it.
    enum class DictationRoute {
        None,
        Shortcut,
        Fallback,
        Fn,
        ModifierOnly,
    };

    // Delivery
    void post(std::function<void()> work);
    bool gateIsOpen() const;
    bool acceptsKeyDown() const;
    void deliverKeyDown(DictationRoute route);
    void deliverPendingHold();
    void deliverPendingHoldDropped();
    // Tells onHoldDropped if a pending hold was told and has not ended yet.
    void tellPendingHoldDropped();
    void deliverKeyUp(DictationRoute route);
    void deliverHandsFreeShortcut();
    void handleShortcutEvent(quint32 id, bool pressed);

    // Dictation shortcut
    void resetDictationShortcut();
    void adoptDescriptor(const HotkeyDescriptor &descriptor);
    void registerModifierOnlyHotkey(const HotkeyDescriptor &descriptor);
    bool installFallbackHotkeyMonitor(const HotkeyDescriptor &descriptor);
    void removeFallbackHotkeyMonitor();
    bool handleFallbackTapEvent(const KeyEvent &event);
    void setFallbackTapEnabled(bool enabled);

    // Accessibility watchdog
    void startAccessibilityMonitoring();
    void checkAccessibilityTrust();

    // Fn gestures
    bool fnDictationGestureEnabled() const;
    void installFnMonitors(KeyEvent::Types mask);
    void removeFnMonitors();
    void handleFnMonitorEvent(const KeyEvent &event);
    void handleFnFlagsChanged(const KeyEvent &event);
    void recogniseFnHold();
    // Ends a pending hold of the Fn key that was not recognised, telling onHoldDropped.
    void dropPendingFnHold();
    void confirmFnRelease(double releaseTime);
    void handleFnCombination(const KeyEvent &event);
    void handleFnSpace(const KeyEvent &event);
    void handleFnRelease(double releaseTime);
    void scheduleFnSingleTap(double tapDate);
    void cancelFnSingleTap();

    // Hands-free and persona shortcuts
    void applyHandsFreeHotkey(const HotkeyDescriptor &descriptor);
    void clearHandsFreeHotkey();
    void registerHandsFreeHotkey(const HotkeyDescriptor &descriptor);
    bool installHandsFreeHotkeyTap(const HotkeyDescriptor &descriptor);
    bool handleHandsFreeTapEvent(const KeyEvent &event);
    void handleHandsFreeModifierFlagsChanged(const KeyEvent &event);
    void applyPersonaHotkeys(const QMap<quint16, int> &mapping);
    void unregisterPersonaHotkeys();

    // Input source
    void captureCurrentInputSourceIfNeeded();
    void scheduleInputSourceRestore();
    void restoreCapturedInputSourceIfNeeded();

    // Modifier-only dictation shortcut
    bool installModifierOnlyEventTap();
    void installModifierOnlyMonitors();
    void removeModifierOnlyEventTap();
    void removeModifierOnlyMonitors();
    void refreshModifierOnlyMonitoring();
    void resetModifierState();
    void handleModifierMonitorEvent(const KeyEvent &event, bool local);
    void handleModifierFlagsChange(quint16 keyCode, quint32 flags);
    void handleModifierCombinationKey(quint16 keyCode, quint32 flags);
    void activateModifierPress();
    void confirmModifierRelease();
    bool targetModifierIsIn(quint32 flags) const;

    GlobalKeyboard &m_keyboard;
    KeyboardInputSources &m_inputSources;
    RodaLogger m_logger;
    std::shared_ptr<HotkeyScheduler> m_scheduler;

    DictationRoute m_heldRoute = DictationRoute::None;
    // onHoldPending was called and neither onKeyDown nor onHoldDropped has ended that hold yet.
    bool m_pendingHoldTold = false;
    bool m_dictationShortcutRegistered = false;
    HotkeyDescriptor m_currentDescriptor = HotkeyDescriptor::fnKey();

    std::unique_ptr<KeyEventSubscription> m_fallbackHotkeyTap;
    std::optional<HotkeyDescriptor> m_fallbackHotkeyDescriptor;
    bool m_fallbackHotkeyIsPressed = false;
    bool m_fallbackTapEnabled = false;

    std::unique_ptr<KeyEventSubscription> m_modifierEventTap;
    std::unique_ptr<KeyEventSubscription> m_fnGlobalMonitor;
    std::unique_ptr<KeyEventSubscription> m_fnLocalMonitor;
    std::unique_ptr<ScheduledWork> m_fnHoldWorkItem;
    std::unique_ptr<ScheduledWork> m_fnReleaseWorkItem;
    double m_fnActivationDelay = 0.1;
    bool m_fnIsPressed = false;
    bool m_fnTriggered = false;
    bool m_fnLongPressEnabled = false;
    bool m_fnDoubleTapEnabled = false;
    bool m_fnSpaceShortcutEnabled = false;
    double m_fnDoubleTapInterval = 0.4;
    bool m_fnSingleTapEnabled = false;
    std::unique_ptr<ScheduledWork> m_fnSingleTapWorkItem;
    double m_fnSingleTapTimestamp = distantPast;
    double m_fnLastTapTimestamp = distantPast;
    double m_fnDownTimestamp = 0;
    bool m_fnSpaceConsumed = false;
    bool m_fnWasUsedInCombination = false;
    KeyEvent::Types m_fnMonitorMask;

    std::unique_ptr<KeyEventSubscription> m_modifierGlobalMonitor;
    std::unique_ptr<KeyEventSubscription> m_modifierLocalMonitor;
    std::optional<quint32> m_modifierHotkeyFlags;
    bool m_modifierHotkeyIsPressed = false;
    std::optional<quint16> m_modifierHotkeyKeyCode;
    bool m_modifierTargetKeyIsDown = false;
    std::unique_ptr<ScheduledWork> m_modifierReleaseWorkItem;
    std::unique_ptr<ScheduledWork> m_modifierPressWorkItem;
    bool m_modifierWasUsedInCombination = false;
    std::optional<ModifierEventSignature> m_lastModifierEventSignature;
    std::optional<ModifierEventSignature> m_lastGlobalModifierEvent;
    double m_modifierSyntheticCooldownUntil = 0;

    std::unique_ptr<ScheduledWork> m_accessibilityMonitorTimer;
    bool m_isAccessibilityTrusted = false;

    QHash<quint32, int> m_personaIndexByHotkeyID;

    bool m_shouldRestoreInputSource = false;
    std::optional<KeyboardInputSource> m_capturedInputSource;
    bool m_dictationShortcutCaptureActive = false;
    double m_dictationShortcutSuppressedUntil = 0;
    std::unique_ptr<ScheduledWork> m_inputSourceRestoreWorkItem;

    HotkeyDescriptor m_handsFreeHotkeyDescriptor = HotkeyDescriptor::fnSpace();
    bool m_handsFreeHotkeyRegistered = false;
    std::unique_ptr<KeyEventSubscription> m_handsFreeHotkeyTap;
    std::optional<quint32> m_handsFreeModifierFlags;
    std::optional<quint16> m_handsFreeModifierKeyCode;
    bool m_handsFreeModifierIsPressed = false;
    bool m_handsFreeModifierWasUsedInCombination = false;
    double m_handsFreeModifierCooldownUntil = 0;
};
