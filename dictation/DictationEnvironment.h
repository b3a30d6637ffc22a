#pragma once

#include "core/RodaLogger.h"

#include <QString>

#include <functional>
#include <memory>

class ASRClient;
class ASRStreamingPreviewClient;
class AudioCaptureController;
class AudioDeviceSystem;
class AudioInputDeviceManager;
class CapsulePanelPresenting;
class ConnectivityMonitor;
class DebugTracer;
class DictationContextCollector;
class FeedbackTelemetryStore;
class HandsFreeToastPresenting;
class HotkeyManager;
class HotkeyScheduler;
class MeetingMonitor;
class NetworkSelector;
class NoticeToastPresenting;
class NotificationCenter;
class OfflineRecordingStore;
class RecordingViewModel;
class RemotePolisher;
class RodaRetryCenter;
class SettingsStore;
class SystemAudioMuteController;
class TextInjector;
class TextPolisher;
class TranscribeHistoryService;
class UsageAnalyticsService;
class UsageStatsRefreshCoordinator;
class UsageStore;
class UserAuthManager;
class UserDefaults;
class VoiceAgentController;
class WorkspaceWindows;

// The services the dictation coordinator reaches, as the composition root builds them. Every
// reference outlives the coordinator. Tests fill it with fakes and the dev service.
struct DictationEnvironment
{
    SettingsStore &settingsStore;
    UserAuthManager &authManager;
    UserDefaults &defaults;
    NotificationCenter &notificationCenter;

    AudioCaptureController &audioController;
    AudioInputDeviceManager &audioInputDeviceManager;
    AudioDeviceSystem &audioDeviceSystem; // the input devices present and the default input
    SystemAudioMuteController &systemAudioMute;
    HotkeyManager &hotkeyManager;
    WorkspaceWindows &workspaceWindows;

    ASRClient &asrClient;
    ASRStreamingPreviewClient &streamingClient;
    OfflineRecordingStore &offlineStore; // the one store; the retry centre shares it
    RodaRetryCenter &retryCenter;
    TranscribeHistoryService &historyService;

    DictationContextCollector &contextCollector;
    VoiceAgentController &voiceAgent;
    TextInjector &textInjector;
    TextPolisher &textPolisher;
    RemotePolisher &remotePolisher;

    UsageStore &usageStore;
    UsageStatsRefreshCoordinator &statsRefresh;

    RecordingViewModel &recordingViewModel;
    CapsulePanelPresenting &capsulePanel;
    HandsFreeToastPresenting &handsFreeToast;
    NoticeToastPresenting &noticeToast;

    MeetingMonitor &meetingMonitor;

    DebugTracer &tracer;
    FeedbackTelemetryStore &telemetry;
    UsageAnalyticsService &analytics;
    NetworkSelector &networkSelector;
    ConnectivityMonitor &connectivity;
    RodaLogger logger;
    QString deviceID;

    // The clock (seconds) and the delayed work items of the coordinator; tests drive it by hand.
    std::shared_ptr<HotkeyScheduler> scheduler;

    // Hooks into the application shell, which is built after this library: the immediate report
    // sent when a streaming socket cannot connect, and the referral status refresh after a
    // delivered dictation. Either may be empty.
    std::function<void(const QString &reason, const QString &sessionID, const QString &requestID)> submitImmediateWSFeedback;
    std::function<void()> refreshReferralStatus;
};
