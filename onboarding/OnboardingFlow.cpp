#include "onboarding/OnboardingFlow.h"

#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "input/hotkeys/HotkeyError.h"
#include "input/hotkeys/HotkeyManager.h"
#include "input/hotkeys/HotkeyScheduler.h"
#include "overlays/RecordingViewModel.h"

#include <QGuiApplication>
#include <QPointer>

namespace {

const QString granted = QStringLiteral("granted");
const QString denied = QStringLiteral("denied");
const QString hotkeyEditingBlockedToast = QStringLiteral("RodaHotkeyEditingBlockedToast");

QString pageName(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::landing:
        return QStringLiteral("enter_welcome_page");
    case OnboardingStep::microphone:
        return QStringLiteral("enter_microphone_page");
    case OnboardingStep::accessibility:
        return QStringLiteral("enter_clipboard_page");
    case OnboardingStep::hotkey:
        return QStringLiteral("enter_shortcut_recognize_page");
    case OnboardingStep::practice:
        break;
    }
    return QStringLiteral("enter_shortcut_experience_page");
}

bool dictationRunning(const RecordingStatus &status)
{
    using Kind = RecordingStatus::Kind;
    return status.kind == Kind::listening || status.kind == Kind::transcribing || status.kind == Kind::polishing;
}

} // namespace

OnboardingFlow::OnboardingFlow(OnboardingServices services, Callbacks callbacks, PermissionStates permissionStates,
                               QString analyticsProduct, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_callbacks(std::move(callbacks))
    , m_analyticsProduct(std::move(analyticsProduct))
    , m_permissionStates(permissionStates)
{
    connect(&m_services.settingsStore, &SettingsStore::settingsChanged, this, [this](const VozoZovurido &settings) {
        if (!m_isHotkeyRecording)
            loadShortcut(settings);
    });
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationBecameActive();
        });
    }
}

OnboardingFlow::~OnboardingFlow()
{
    if (m_dictationShortcutHeld)
        m_services.hotkeyManager.setDictationShortcutCaptureActive(false);
}

void OnboardingFlow::appear()
{
    m_appeared = true;
    m_lastPermissionStates = m_permissionStates;
    const VozoZovurido settings = m_services.settingsStore.settings();
    m_hotkeyDescriptor = settings.hotkey;
    m_useFnLongPress = settings.useFnLongPress;
    if (m_callbacks.onStepChange)
        m_callbacks.onStepChange(m_step);
    showPage(m_step);
    holdDictationShortcutIfNeeded();
    Q_EMIT changed();
}

void OnboardingFlow::disappear()
{
    if (!std::exchange(m_appeared, false))
        return;
    cancelPendingAutoAdvance();
    hidePage(m_step);
    holdDictationShortcutIfNeeded();
}

void OnboardingFlow::advance()
{
    if (const std::optional<OnboardingStep> next = nextStep(m_step))
        setStep(*next);
    else
        finishPractice(false);
}

void OnboardingFlow::goBack()
{
    const std::optional<OnboardingStep> previous = previousStep(m_step);
    if (!previous)
        return;
    track(UsageAnalyticsEvent::onboardingStepBack(analyticsName(m_step), analyticsName(*previous)));
    setStep(*previous);
}

void OnboardingFlow::setStep(OnboardingStep step)
{
    if (step == m_step)
        return;
    const OnboardingStep previous = std::exchange(m_step, step);
    if (m_callbacks.onStepChange)
        m_callbacks.onStepChange(step);
    cancelPendingAutoAdvance();
    if (step == OnboardingStep::practice) {
        m_demoSpoken = false;
        m_practiceInput.clear();
        m_practiceInputFocused = false;
        m_hasTrackedCursorInput = false;
    }
    if (step != OnboardingStep::hotkey) {
        setHotkeyStatus(HotkeyCaptureStatus::idle());
        setHotkeyRecording(false);
    }
    hidePage(previous);
    showPage(step);
    holdDictationShortcutIfNeeded();
    Q_EMIT stepChanged(step);
    Q_EMIT changed();
}

bool &OnboardingFlow::pageTracked(OnboardingStep step)
{
    return m_pageTracked[std::size_t(step)];
}

void OnboardingFlow::showPage(OnboardingStep step)
{
    if (step == OnboardingStep::practice)
        m_practiceInputFocused = true;
    if (!pageTracked(step)) {
        pageTracked(step) = true;
        track(UsageAnalyticsEvent::pageview(pageName(step)));
    }
    if (step == OnboardingStep::microphone)
        reconcileMicrophoneReport();
}

void OnboardingFlow::hidePage(OnboardingStep step)
{
    if (step == OnboardingStep::practice)
        m_practiceInputFocused = false;
    pageTracked(step) = false;
}

void OnboardingFlow::setPermissionStates(const PermissionStates &states)
{
    if (states == m_permissionStates)
        return;
    m_permissionStates = states;
    const PermissionStates old = std::exchange(m_lastPermissionStates, states);
    const bool microphoneGranted = !old.microphoneGranted && states.microphoneGranted;
    const bool accessibilityGranted = !old.accessibilityGranted && states.accessibilityGranted;
    if (microphoneGranted)
        reportMicrophone(true);
    if (!old.microphoneDenied && states.microphoneDenied)
        reportMicrophone(false);
    if (accessibilityGranted)
        track(UsageAnalyticsEvent::clipboardPermission(true));
    if (m_step == OnboardingStep::microphone) {
        if (microphoneGranted)
            scheduleAutoAdvance(OnboardingStep::accessibility);
        else
            cancelPendingAutoAdvance();
    } else if (m_step == OnboardingStep::accessibility) {
        if (accessibilityGranted)
            scheduleAutoAdvance(OnboardingStep::hotkey);
        else
            cancelPendingAutoAdvance();
    }
    Q_EMIT changed();
}

void OnboardingFlow::authorize()
{
    if (m_step == OnboardingStep::microphone) {
        track(UsageAnalyticsEvent::clickMicrophonePermission(m_analyticsProduct));
        if (m_callbacks.requestMicrophone)
            m_callbacks.requestMicrophone();
    } else if (m_step == OnboardingStep::accessibility) {
        track(UsageAnalyticsEvent::clickClipboardPermission(m_analyticsProduct));
        if (m_callbacks.requestAccessibility)
            m_callbacks.requestAccessibility();
    }
}

void OnboardingFlow::applicationBecameActive()
{
    if (m_step == OnboardingStep::microphone)
        reconcileMicrophoneReport();
}

void OnboardingFlow::scheduleAutoAdvance(OnboardingStep target)
{
    cancelPendingAutoAdvance();
    QPointer<OnboardingFlow> self(this);
    m_pendingAutoAdvance = m_services.scheduler.schedule(autoAdvanceDelay, [self, target] {
        if (!self)
            return;
        // The handle goes first: the step change below would otherwise destroy the running work.
        const std::unique_ptr<ScheduledWork> running = std::move(self->m_pendingAutoAdvance);
        self->advanceIfStillEligible(target);
    });
}

void OnboardingFlow::cancelPendingAutoAdvance()
{
    m_pendingAutoAdvance.reset();
}

void OnboardingFlow::advanceIfStillEligible(OnboardingStep target)
{
    if (target == OnboardingStep::accessibility && m_step == OnboardingStep::microphone && m_permissionStates.microphoneGranted)
        setStep(target);
    else if (target == OnboardingStep::hotkey && m_step == OnboardingStep::accessibility
             && m_permissionStates.accessibilityGranted)
        setStep(target);
}

void OnboardingFlow::reconcileMicrophoneReport()
{
    const std::optional<QString> stored = m_services.defaults.string(microphonePermissionTrackingKey);
    if (m_permissionStates.microphoneGranted && stored != granted)
        reportMicrophone(true);
    else if (m_permissionStates.microphoneDenied && stored != denied)
        reportMicrophone(false);
}

void OnboardingFlow::reportMicrophone(bool isGranted)
{
    track(UsageAnalyticsEvent::microphonePermission(isGranted));
    m_services.defaults.setString(microphonePermissionTrackingKey, isGranted ? granted : denied);
}

void OnboardingFlow::loadShortcut(const VozoZovurido &settings)
{
    if (settings.hotkey == m_hotkeyDescriptor && settings.useFnLongPress == m_useFnLongPress)
        return;
    m_hotkeyDescriptor = settings.hotkey;
    m_useFnLongPress = settings.useFnLongPress;
    setHotkeyStatus(HotkeyCaptureStatus::idle());
    Q_EMIT changed();
}

void OnboardingFlow::track(const UsageAnalyticsEvent &event)
{
    m_services.analytics.track(event);
}

// Hotkey step

void OnboardingFlow::setFnPressed(bool pressed)
{
    if (m_fnPressed == pressed)
        return;
    m_fnPressed = pressed;
    Q_EMIT changed();
}

QString OnboardingFlow::hotkeyDisplayText() const
{
    return m_hotkeyDescriptor.displayString();
}

QString OnboardingFlow::hotkeySubtitleText() const
{
    QString shown = hotkeyDisplayText().trimmed();
    if (shown.isEmpty())
        shown = HotkeyDescriptor::fnKey().displayString();
    return localizedFormat(QStringLiteral("onboarding_quorvane_hotkey_subtitle"), {shown});
}

QStringList OnboardingFlow::hotkeyTokens() const
{
    QStringList tokens;
    for (const QString &component : m_hotkeyDescriptor.displayComponents()) {
        if (!tokens.isEmpty())
            tokens << QStringLiteral("+");
        tokens << component;
    }
    return tokens;
}

bool OnboardingFlow::fnKeyHighlighted() const
{
    return m_fnPressed && m_hotkeyDescriptor == HotkeyDescriptor::fnKey();
}

bool OnboardingFlow::hotkeyEmpty() const
{
    return m_hotkeyStatus.kind == HotkeyCaptureStatus::Kind::errorEmpty || hotkeyDisplayText().trimmed().isEmpty()
        || m_hotkeyDescriptor.displayComponents().isEmpty();
}

void OnboardingFlow::startHotkeyRecording()
{
    if (dictationRunning(m_services.recordingViewModel.status())) {
        NotificationCenter::defaultCenter().post(hotkeyEditingBlockedToast);
        return;
    }
    setHotkeyStatus(HotkeyCaptureStatus::listening());
    setHotkeyRecording(true);
}

void OnboardingFlow::confirmHotkeyStep()
{
    using Kind = HotkeyCaptureStatus::Kind;
    switch (m_hotkeyStatus.kind) {
    case Kind::idle:
        if (hotkeyEmpty()) {
            setHotkeyStatus(HotkeyCaptureStatus::errorEmpty());
            setHotkeyRecording(false);
        } else {
            advance();
        }
        return;
    case Kind::listening:
        setHotkeyStatus(HotkeyCaptureStatus::idle());
        setHotkeyRecording(false);
        advance();
        return;
    case Kind::errorInvalid:
        setHotkeyStatus(HotkeyCaptureStatus::errorEmpty());
        setHotkeyRecording(false);
        return;
    case Kind::errorEmpty:
    case Kind::errorReserved:
    case Kind::errorUnavailable:
    case Kind::tooManyKeys:
        return;
    }
}

void OnboardingFlow::handleCapturedHotkey(const HotkeyDescriptor &descriptor)
{
    if (descriptor.displayComponents().size() >= 3) {
        setHotkeyStatus(HotkeyCaptureStatus::tooManyKeys());
        setHotkeyRecording(false);
        return;
    }
    setHotkeyRecording(false);
    if (applyHotkey(descriptor))
        setHotkeyStatus(HotkeyCaptureStatus::idle());
}

void OnboardingFlow::handleCaptureRejected(const HotkeyCaptureStatus &status)
{
    setHotkeyStatus(status);
    setHotkeyRecording(false);
}

void OnboardingFlow::handleReservedShortcut(const HotkeyDescriptor &descriptor)
{
    setHotkeyStatus(HotkeyCaptureStatus::errorReserved(
        localizedFormat(QStringLiteral("onboarding_quorvane_hotkey_error_reserved_format"), {descriptor.displayString()})));
}

void OnboardingFlow::cancelHotkeyRecording()
{
    setHotkeyStatus(HotkeyCaptureStatus::idle());
    setHotkeyRecording(false);
}

// Registers first: a shortcut the desktop refuses is reported on the step and never saved, and
// the shortcut in force before stays registered.
bool OnboardingFlow::applyHotkey(const HotkeyDescriptor &descriptor)
{
    const bool isFn = descriptor == HotkeyDescriptor::fnKey();
    HotkeyManager &hotkeys = m_services.hotkeyManager;
    if (isFn) {
        hotkeys.unregisterHotkey();
    } else {
        try {
            hotkeys.registerHotkey(descriptor);
        } catch (const HotkeyError &) {
            track(UsageAnalyticsEvent::changeShortcut(QStringLiteral("onboarding"), descriptor.displayString(), false,
                                                      QStringLiteral("longpress")));
            restoreRegistration();
            setHotkeyStatus(HotkeyCaptureStatus::errorUnavailable(localizedFormat(
                QStringLiteral("onboarding_quorvane_hotkey_error_unavailable_format"), {descriptor.displayString()})));
            return false;
        }
    }
    m_hotkeyDescriptor = descriptor;
    m_useFnLongPress = isFn;
    m_services.settingsStore.update([&](VozoZovurido &settings) {
        settings.hotkey = descriptor;
        settings.useFnLongPress = isFn;
    });
    hotkeys.updateFnLongPress(isFn, m_services.settingsStore.settings().fnHoldActivationDelay);
    track(UsageAnalyticsEvent::changeShortcut(QStringLiteral("onboarding"), descriptor.displayString(), true,
                                              QStringLiteral("longpress")));
    hotkeys.suppressDictationShortcut(0.3);
    Q_EMIT changed();
    return true;
}

// The failed registration dropped the dictation shortcut; the one in force before comes back.
void OnboardingFlow::restoreRegistration()
{
    if (m_hotkeyDescriptor.isReserved()) {
        m_services.hotkeyManager.unregisterHotkey();
        return;
    }
    try {
        m_services.hotkeyManager.registerHotkey(m_hotkeyDescriptor);
    } catch (const HotkeyError &) {
        m_services.logger.error(QStringLiteral("onboarding: the previous shortcut could not be registered again: ")
                                + m_hotkeyDescriptor.displayString());
    }
}

void OnboardingFlow::setHotkeyStatus(const HotkeyCaptureStatus &status)
{
    if (m_hotkeyStatus == status)
        return;
    m_hotkeyStatus = status;
    Q_EMIT changed();
}

void OnboardingFlow::setHotkeyRecording(bool recording)
{
    if (m_isHotkeyRecording == recording)
        return;
    m_isHotkeyRecording = recording;
    holdDictationShortcutIfNeeded();
    Q_EMIT changed();
}

void OnboardingFlow::holdDictationShortcutIfNeeded()
{
    const bool hold = m_isHotkeyRecording || (m_appeared && m_step == OnboardingStep::hotkey);
    if (hold == m_dictationShortcutHeld)
        return;
    m_dictationShortcutHeld = hold;
    m_services.hotkeyManager.setDictationShortcutCaptureActive(hold);
}

// Practice step

void OnboardingFlow::setPracticeInput(const QString &text)
{
    if (m_practiceInput == text)
        return;
    m_practiceInput = text;
    m_demoSpoken = !text.trimmed().isEmpty();
    Q_EMIT changed();
}

void OnboardingFlow::setPracticeInputFocused(bool focused)
{
    if (m_practiceInputFocused == focused)
        return;
    m_practiceInputFocused = focused;
    Q_EMIT changed();
}

void OnboardingFlow::finishPractice(bool skipped)
{
    if (!m_hasTrackedCursorInput) {
        const bool spoken = !m_practiceInput.trimmed().isEmpty();
        std::optional<QString> reason;
        if (!spoken)
            reason = skipped ? QStringLiteral("skipped") : QStringLiteral("no_input");
        track(UsageAnalyticsEvent::cursorInput(spoken, reason));
        m_hasTrackedCursorInput = true;
    }
    if (m_callbacks.finishOnboarding)
        m_callbacks.finishOnboarding(skipped, skipped ? std::optional(QStringLiteral("practice")) : std::nullopt);
}

void OnboardingFlow::skipPractice()
{
    // Finishing may close the window and this flow with it.
    UsageAnalyticsService &analytics = m_services.analytics;
    finishPractice(true);
    analytics.track(UsageAnalyticsEvent::skipShortcutExperience());
}

#include "moc_OnboardingFlow.cpp"
