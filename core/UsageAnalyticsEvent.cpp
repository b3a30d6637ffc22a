#include "core/UsageAnalyticsEvent.h"

namespace {

const QString productKey = QStringLiteral("product");
const QString productValue = QStringLiteral("palvorin");

// Parameters added in order; optional values only when present (and, for texts, not empty).
class Params
{
public:
    Params &add(const QString &key, AnalyticsValue value)
    {
        m_params.insert(key, std::move(value));
        return *this;
    }
    Params &addIfPresent(const QString &key, const std::optional<QString> &value)
    {
        if (value && !value->isEmpty())
            m_params.insert(key, *value);
        return *this;
    }
    Params &addIfPresent(const QString &key, const std::optional<qint64> &value)
    {
        if (value)
            m_params.insert(key, *value);
        return *this;
    }
    operator std::optional<AnalyticsParams>() const { return m_params; }

private:
    AnalyticsParams m_params;
};

Params product()
{
    return Params().add(productKey, productValue);
}

} // namespace

UsageAnalyticsEvent::UsageAnalyticsEvent(QString name, std::optional<AnalyticsParams> params)
    : m_name(std::move(name))
    , m_params(std::move(params))
{
}

#define KEY(text) QStringLiteral(text)

UsageAnalyticsEvent UsageAnalyticsEvent::pageview(const QString &pageName)
{
    return {KEY("pageview"), Params().add(KEY("pageview"), pageName)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::appLaunch(bool isFirstTime)
{
    return {KEY("app_launch"), Params().add(KEY("is_first_time"), isFirstTime)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::cursorInput(bool isSuccess, const OptionalText &failReason)
{
    return {KEY("cursor_input"), Params().add(KEY("is_success"), isSuccess).addIfPresent(KEY("fail_reason"), failReason)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::editNickname(const QString &product)
{
    return {KEY("edit_nickname"), Params().add(productKey, product)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::checkboxStatus(bool checked)
{
    return {KEY("checkbox_status"), Params().add(KEY("checked"), checked).add(KEY("unchecked"), !checked)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::clickMicrophonePermission(const QString &product)
{
    return {KEY("click_microphone_permission"), Params().add(productKey, product)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::microphonePermission(bool isSuccess)
{
    return {KEY("microphone_permission"), Params().add(KEY("is_success"), isSuccess)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::clickClipboardPermission(const QString &product)
{
    return {KEY("click_clipboard_permission"), Params().add(productKey, product)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::clipboardPermission(bool isSuccess)
{
    return {KEY("clipboard_permission"), Params().add(KEY("is_success"), isSuccess)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::requestVerifyCode(bool isSuccess, const OptionalText &failReason, bool isRetry)
{
    return {isRetry ? KEY("request_verify_code_again") : KEY("request_verify_code"),
            Params().add(KEY("is_success"), isSuccess).addIfPresent(KEY("fail_reason"), failReason)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::registerSubmit(bool isSuccess, const OptionalText &failReason)
{
    return {KEY("register_submit"), Params().add(KEY("is_success"), isSuccess).addIfPresent(KEY("fail_reason"), failReason)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::loginSubmit(bool isSuccess, const OptionalText &failReason)
{
    return {KEY("login_submit"), Params().add(KEY("is_success"), isSuccess).addIfPresent(KEY("fail_reason"), failReason)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::benefitActivateSuccess(const QString &type)
{
    return {KEY("benefit_activate_success"), product().add(KEY("type"), type)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::autostartToggle(bool status)
{
    return {KEY("autostart_toggle"), Params().add(KEY("status"), status)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::personaShortcutToggle(bool status)
{
    return {KEY("persona_shortcut_toggle"), Params().add(KEY("status"), status)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::onboardingCompleted(bool isSkipped, const OptionalText &skippedStep)
{
    return {KEY("onboarding_completed"),
            Params().add(KEY("is_skipped"), isSkipped).addIfPresent(KEY("skipped_step"), skippedStep)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::onboardingStepBack(const QString &fromStep, const QString &toStep)
{
    return {KEY("step_back"), Params().add(KEY("from_step"), fromStep).add(KEY("to_step"), toStep)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::changeShortcut(const QString &entry, const QString &customShortcut, bool isSuccess,
                                                        const QString &type)
{
    return {KEY("change_shortcut"),
            Params()
                .add(KEY("entry"), entry)
                .add(KEY("custom_shortcut"), customShortcut)
                .add(KEY("is_success"), isSuccess)
                .add(KEY("type"), type)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::disableShortcut(bool isSuccess, const QString &type, const QString &shortcut)
{
    return {KEY("disable_shortcut"),
            Params().add(KEY("is_success"), isSuccess).add(KEY("type"), type).add(KEY("shortcut"), shortcut)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::startASR(const QString &requestID, bool isSuccess, const OptionalInt &startTimeMs,
                                                  const OptionalText &targetApp, const OptionalText &startType,
                                                  const OptionalText &shortcut, const OptionalText &sessionID)
{
    return {KEY("start_asr"),
            Params()
                .add(KEY("request_id"), requestID)
                .add(KEY("is_success"), isSuccess)
                .addIfPresent(KEY("start_time"), startTimeMs)
                .addIfPresent(KEY("target_app"), targetApp)
                .addIfPresent(KEY("type"), startType)
                .addIfPresent(KEY("shortcut"), shortcut)
                .addIfPresent(KEY("session_id"), sessionID)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::endASR(const EndASR &v)
{
    return {KEY("end_asr"),
            Params()
                .add(KEY("request_id"), v.requestID)
                .add(KEY("type"), v.terminationType)
                .add(KEY("is_success"), v.isSuccess)
                .add(KEY("is_focused"), v.isFocused)
                .addIfPresent(KEY("start_time"), v.startTimeMs)
                .addIfPresent(KEY("end_time"), v.endTimeMs)
                .addIfPresent(KEY("duration"), v.durationMs)
                .addIfPresent(KEY("session_id"), v.sessionID)
                .addIfPresent(KEY("recording_duration"), v.recordingDurationMs)
                .addIfPresent(KEY("inject_duration"), v.injectDurationMs)
                .addIfPresent(KEY("process_duration"), v.processDurationMs)
                .addIfPresent(KEY("failed_reason"), v.failedReason)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::enterHomepage(const QString &type)
{
    return {KEY("enter_homepage"), product().add(KEY("type"), type)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::restartShowHomepageToggle(bool prevStatus, bool newStatus)
{
    return {KEY("restart_show_homepage_toggle"), Params().add(KEY("prev_status"), prevStatus).add(KEY("new_status"), newStatus)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::dictationPipelineComplete(const DictationPipelineComplete &v)
{
    return {KEY("dictation_pipeline_complete"),
            Params()
                .add(KEY("request_id"), v.requestID)
                .add(KEY("total_duration_ms"), v.totalDurationMs)
                .add(KEY("recording_duration_ms"), v.recordingDurationMs)
                .add(KEY("asr_duration_ms"), v.asrDurationMs)
                .add(KEY("asr_request_count"), v.asrRequestCount)
                .add(KEY("remote_polish_duration_ms"), v.remotePolishDurationMs)
                .add(KEY("remote_polish_applied"), v.remotePolishApplied)
                .add(KEY("inject_duration_ms"), v.injectDurationMs)
                .addIfPresent(KEY("target_app"), v.targetApp)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::updateCheck(const QString &currentVersion, const QString &latestVersion,
                                                     const QString &checkTrigger, bool hasUpdate)
{
    return {KEY("update_check"),
            Params()
                .add(KEY("current_version"), currentVersion)
                .add(KEY("latest_version"), latestVersion)
                .add(KEY("check_trigger"), checkTrigger)
                .add(KEY("has_update"), hasUpdate)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::updatePopupShow(const QString &updateType, const QString &currentVersion,
                                                         const QString &targetVersion)
{
    return {KEY("update_popup_show"),
            Params()
                .add(KEY("update_type"), updateType)
                .add(KEY("current_version"), currentVersion)
                .add(KEY("target_version"), targetVersion)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::updatePopupClick(const QString &action, const QString &updateType)
{
    return {KEY("update_popup_click"), Params().add(KEY("action"), action).add(KEY("update_type"), updateType)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::updateDownloadStart(const QString &targetVersion, const QString &updateType)
{
    return {KEY("update_download_start"), Params().add(KEY("target_version"), targetVersion).add(KEY("update_type"), updateType)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::updateDownloadComplete(const QString &targetVersion, qint64 downloadDuration,
                                                                bool downloadResult)
{
    return {KEY("update_download_complete"),
            Params()
                .add(KEY("target_version"), targetVersion)
                .add(KEY("download_duration"), downloadDuration)
                .add(KEY("download_result"), downloadResult)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::feedbackSubmit(const QString &source, bool success, const OptionalText &error)
{
    return {KEY("feedback_submit"),
            Params().add(KEY("source"), source).add(KEY("is_success"), success).addIfPresent(KEY("error"), error)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::singleTaskFeedback(const OptionalText &sessionID)
{
    if (!sessionID || sessionID->isEmpty())
        return {KEY("single_task_feedback"), std::nullopt};
    return {KEY("single_task_feedback"), Params().add(KEY("session_id"), *sessionID)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::bannerExposure(qint64 materialID)
{
    return {KEY("banner_exposure"), Params().add(KEY("material_id"), materialID)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::bannerClick(qint64 materialID)
{
    return {KEY("banner_click"), Params().add(KEY("material_id"), materialID)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::dictionaryClickSave(qint64 inputWordCount)
{
    return {KEY("click_save"), Params().add(KEY("input_word_count"), inputWordCount)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::dictionaryExitConfirm(const QString &result)
{
    return {KEY("exit_confirm"), Params().add(KEY("exit_confirm"), result)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::clickRetry(const QString &requestID)
{
    return {KEY("click_retry"), Params().add(KEY("request_id"), requestID)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::personaSwitch(const QString &switchType, const QString &personaType,
                                                       const OptionalText &defaultPersonaName)
{
    return {KEY("persona_switch"),
            Params()
                .add(KEY("switch_type"), switchType)
                .add(KEY("persona_type"), personaType)
                .addIfPresent(KEY("default_persona_name"), defaultPersonaName)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::createCustomPersona(const QString &type)
{
    return {KEY("create_custom_persona"), Params().add(KEY("type"), type)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::logoutEventTracking(const LogoutEventTracking &event)
{
    AnalyticsParams params = event.params();
    params.insert(KEY("sub_event"), event.name());
    return {KEY("logout_event_tracking"), params};
}

UsageAnalyticsEvent UsageAnalyticsEvent::apmTracking(const QMap<QString, QString> &para)
{
    AnalyticsParams params;
    for (auto it = para.cbegin(); it != para.cend(); ++it)
        params.insert(it.key(), it.value());
    if (!params.contains(KEY("sub_event")))
        params.insert(KEY("sub_event"), KEY("apm"));
    return {KEY("apm"), params};
}

UsageAnalyticsEvent UsageAnalyticsEvent::switchMicrophone(const QString &prevMicType, const QString &prevMic, bool isSuccess,
                                                          const QString &newMicType, const QString &newMic)
{
    return {KEY("switch_microphone"),
            Params()
                .add(KEY("prev_mic_type"), prevMicType)
                .add(KEY("prev_mic"), prevMic)
                .add(KEY("is_success"), isSuccess)
                .add(KEY("new_mic_type"), newMicType)
                .add(KEY("new_mic"), newMic)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::monitorMicrophoneList(bool hasAvailableMicrophone, const OptionalText &microphoneList)
{
    Params params;
    params.add(KEY("has_available_microphone"), hasAvailableMicrophone);
    if (hasAvailableMicrophone)
        params.addIfPresent(KEY("microphone_list"), microphoneList);
    return {KEY("monitor_microphone_list"), params};
}

UsageAnalyticsEvent UsageAnalyticsEvent::micTest(const QString &micType, bool isMicValid, const QString &mic)
{
    return {KEY("mic_test"), Params().add(KEY("mic_type"), micType).add(KEY("is_mic_valid"), isMicValid).add(KEY("mic"), mic)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::dictationShortcutBlockedByAuth(const QString &triggerType)
{
    return {KEY("dictation_shortcut_blocked_by_auth"), Params().add(KEY("trigger_type"), triggerType)};
}

UsageAnalyticsEvent UsageAnalyticsEvent::skipShortcutExperience()
{
    return {KEY("skip_shortcut_experience"), std::nullopt};
}
UsageAnalyticsEvent UsageAnalyticsEvent::browserLoginClick()
{
    return {KEY("browser_login_click"), product()};
}
UsageAnalyticsEvent UsageAnalyticsEvent::loginFailPageShow()
{
    return {KEY("login_fail_page_show"), product()};
}
UsageAnalyticsEvent UsageAnalyticsEvent::permissionGrantFinish()
{
    return {KEY("permission_grant_finish"), std::nullopt};
}
UsageAnalyticsEvent UsageAnalyticsEvent::onboardingPermissionGranted()
{
    return {KEY("permission_granted"), std::nullopt};
}
UsageAnalyticsEvent UsageAnalyticsEvent::homepageDismiss()
{
    return {KEY("homepage_dismiss"), std::nullopt};
}
UsageAnalyticsEvent UsageAnalyticsEvent::historyCopy()
{
    return {KEY("history_copy"), std::nullopt};
}
UsageAnalyticsEvent UsageAnalyticsEvent::historyDelete()
{
    return {KEY("history_delete"), std::nullopt};
}
UsageAnalyticsEvent UsageAnalyticsEvent::historyCleared()
{
    return {KEY("history_cleared"), std::nullopt};
}
UsageAnalyticsEvent UsageAnalyticsEvent::historyDeletedBatch()
{
    return {KEY("history_deleted_batch"), std::nullopt};
}
UsageAnalyticsEvent UsageAnalyticsEvent::dictionaryStartHotword()
{
    return {KEY("start_hotword"), std::nullopt};
}
UsageAnalyticsEvent UsageAnalyticsEvent::deleteCustomPersona()
{
    return {KEY("delete_custom_persona"), std::nullopt};
}
