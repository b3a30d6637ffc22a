#pragma once

#include "core/LogoutEventTracking.h"
#include "platform/AnalyticsReporter.h"

#include <QMap>
#include <QString>

#include <optional>

// The analytics events the application records. Each factory takes the values of one kind of
// event and gives its event name and parameters (snake_case keys); an optional text is left
// out when absent or empty, an optional number whenever absent.
class UsageAnalyticsEvent
{
public:
    using OptionalText = std::optional<QString>;
    using OptionalInt = std::optional<qint64>;

    static UsageAnalyticsEvent pageview(const QString &pageName);
    static UsageAnalyticsEvent appLaunch(bool isFirstTime);
    static UsageAnalyticsEvent cursorInput(bool isSuccess, const OptionalText &failReason);
    static UsageAnalyticsEvent editNickname(const QString &product);
    static UsageAnalyticsEvent checkboxStatus(bool checked);
    static UsageAnalyticsEvent clickMicrophonePermission(const QString &product);
    static UsageAnalyticsEvent microphonePermission(bool isSuccess);
    static UsageAnalyticsEvent clickClipboardPermission(const QString &product);
    static UsageAnalyticsEvent clipboardPermission(bool isSuccess);
    static UsageAnalyticsEvent requestVerifyCode(bool isSuccess, const OptionalText &failReason, bool isRetry);
    static UsageAnalyticsEvent registerSubmit(bool isSuccess, const OptionalText &failReason);
    static UsageAnalyticsEvent loginSubmit(bool isSuccess, const OptionalText &failReason);
    static UsageAnalyticsEvent benefitActivateSuccess(const QString &type);
    static UsageAnalyticsEvent autostartToggle(bool status);
    static UsageAnalyticsEvent personaShortcutToggle(bool status);
    static UsageAnalyticsEvent onboardingCompleted(bool isSkipped, const OptionalText &skippedStep);
    static UsageAnalyticsEvent onboardingStepBack(const QString &fromStep, const QString &toStep);
    static UsageAnalyticsEvent changeShortcut(const QString &entry, const QString &customShortcut, bool isSuccess,
                                              const QString &type);
    static UsageAnalyticsEvent disableShortcut(bool isSuccess, const QString &type, const QString &shortcut);
    static UsageAnalyticsEvent startASR(const QString &requestID, bool isSuccess, const OptionalInt &startTimeMs,
                                        const OptionalText &targetApp, const OptionalText &startType,
                                        const OptionalText &shortcut, const OptionalText &sessionID);
    struct EndASR
    {
        QString requestID;
        QString terminationType;
        OptionalInt startTimeMs;
        OptionalInt endTimeMs;
        OptionalInt durationMs;
        OptionalText sessionID;
        OptionalInt recordingDurationMs;
        OptionalInt injectDurationMs;
        OptionalInt processDurationMs;
        bool isFocused = false;
        bool isSuccess = false;
        OptionalText failedReason;
    };
    static UsageAnalyticsEvent endASR(const EndASR &values);
    static UsageAnalyticsEvent enterHomepage(const QString &type);
    static UsageAnalyticsEvent restartShowHomepageToggle(bool prevStatus, bool newStatus);
    struct DictationPipelineComplete
    {
        QString requestID;
        double totalDurationMs = 0;
        double recordingDurationMs = 0;
        double asrDurationMs = 0;
        qint64 asrRequestCount = 0;
        double remotePolishDurationMs = 0;
        bool remotePolishApplied = false;
        double injectDurationMs = 0;
        OptionalText targetApp;
    };
    static UsageAnalyticsEvent dictationPipelineComplete(const DictationPipelineComplete &values);
    static UsageAnalyticsEvent updateCheck(const QString &currentVersion, const QString &latestVersion,
                                           const QString &checkTrigger, bool hasUpdate);
    static UsageAnalyticsEvent updatePopupShow(const QString &updateType, const QString &currentVersion,
                                               const QString &targetVersion);
    static UsageAnalyticsEvent updatePopupClick(const QString &action, const QString &updateType);
    static UsageAnalyticsEvent updateDownloadStart(const QString &targetVersion, const QString &updateType);
    static UsageAnalyticsEvent updateDownloadComplete(const QString &targetVersion, qint64 downloadDuration, bool downloadResult);
    static UsageAnalyticsEvent feedbackSubmit(const QString &source, bool success, const OptionalText &error);
    static UsageAnalyticsEvent singleTaskFeedback(const OptionalText &sessionID);
    static UsageAnalyticsEvent bannerExposure(qint64 materialID);
    static UsageAnalyticsEvent bannerClick(qint64 materialID);
    static UsageAnalyticsEvent dictionaryClickSave(qint64 inputWordCount);
    static UsageAnalyticsEvent dictionaryExitConfirm(const QString &result);
    static UsageAnalyticsEvent clickRetry(const QString &requestID);
    static UsageAnalyticsEvent personaSwitch(const QString &switchType, const QString &personaType,
                                             const OptionalText &defaultPersonaName);
    static UsageAnalyticsEvent createCustomPersona(const QString &type);
    static UsageAnalyticsEvent logoutEventTracking(const LogoutEventTracking &event);
    static UsageAnalyticsEvent apmTracking(const QMap<QString, QString> &para);
    static UsageAnalyticsEvent switchMicrophone(const QString &prevMicType, const QString &prevMic, bool isSuccess,
                                                const QString &newMicType, const QString &newMic);
    static UsageAnalyticsEvent monitorMicrophoneList(bool hasAvailableMicrophone, const OptionalText &microphoneList);
    static UsageAnalyticsEvent micTest(const QString &micType, bool isMicValid, const QString &mic);
    static UsageAnalyticsEvent dictationShortcutBlockedByAuth(const QString &triggerType);

    static UsageAnalyticsEvent skipShortcutExperience();
    static UsageAnalyticsEvent browserLoginClick();
    static UsageAnalyticsEvent loginFailPageShow();
    static UsageAnalyticsEvent permissionGrantFinish();
    static UsageAnalyticsEvent onboardingPermissionGranted();
    static UsageAnalyticsEvent homepageDismiss();
    static UsageAnalyticsEvent historyCopy();
    static UsageAnalyticsEvent historyDelete();
    static UsageAnalyticsEvent historyCleared();
    static UsageAnalyticsEvent historyDeletedBatch();
    static UsageAnalyticsEvent dictionaryStartHotword();
    static UsageAnalyticsEvent deleteCustomPersona();

    const QString &name() const { return m_name; }
    // Absent for events that carry no parameters at all.
    const std::optional<AnalyticsParams> &params() const { return m_params; }

private:
    UsageAnalyticsEvent(QString name, std::optional<AnalyticsParams> params);

    QString m_name;
    std::optional<AnalyticsParams> m_params;
};
