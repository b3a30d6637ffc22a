#include "core/UsageAnalyticsEvent.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *label;
    UsageAnalyticsEvent event;
    const char *name;
    std::optional<AnalyticsParams> params;
};

AnalyticsParams p(std::initializer_list<std::pair<const char *, AnalyticsValue>> entries)
{
    AnalyticsParams params;
    for (const auto &[key, value] : entries)
        params.insert(QString::fromLatin1(key), value);
    return params;
}

const QString palvorin = QStringLiteral("palvorin");

} // namespace

TEST(UsageAnalyticsEventTest, NamesAndParameters)
{
    using E = UsageAnalyticsEvent;
    E::EndASR bareEnd{QStringLiteral("r"), QStringLiteral("release"), {}, {}, {}, {}, {}, {}, {}, true, false, {}};
    E::EndASR startAtZero = bareEnd;
    startAtZero.startTimeMs = 0;
    startAtZero.failedReason = QString();
    const Case cases[] = {
        {"pageview", E::pageview(QStringLiteral("home")), "pageview", p({{"pageview", QStringLiteral("home")}})},
        {"verify code again", E::requestVerifyCode(false, QString(), true), "request_verify_code_again",
         p({{"is_success", false}})},
        {"verify code", E::requestVerifyCode(true, QStringLiteral("x"), false), "request_verify_code",
         p({{"is_success", true}, {"fail_reason", QStringLiteral("x")}})},
        {"checkbox", E::checkboxStatus(true), "checkbox_status", p({{"checked", true}, {"unchecked", false}})},
        {"benefit", E::benefitActivateSuccess(QStringLiteral("t")), "benefit_activate_success",
         p({{"product", palvorin}, {"type", QStringLiteral("t")}})},
        {"step back", E::onboardingStepBack(QStringLiteral("a"), QStringLiteral("b")), "step_back",
         p({{"from_step", QStringLiteral("a")}, {"to_step", QStringLiteral("b")}})},
        {"end asr bare", E::endASR(bareEnd), "end_asr",
         p({{"request_id", QStringLiteral("r")},
            {"type", QStringLiteral("release")},
            {"is_success", false},
            {"is_focused", true}})},
        {"end asr zero start", E::endASR(startAtZero), "end_asr",
         p({{"request_id", QStringLiteral("r")},
            {"type", QStringLiteral("release")},
            {"is_success", false},
            {"is_focused", true},
            {"start_time", qint64(0)}})},
        {"start asr",
         E::startASR(QStringLiteral("r"), true, qint64(5), QStringLiteral("app"), QStringLiteral("fn"), {}, QString()),
         "start_asr",
         p({{"request_id", QStringLiteral("r")},
            {"is_success", true},
            {"start_time", qint64(5)},
            {"target_app", QStringLiteral("app")},
            {"type", QStringLiteral("fn")}})},
        {"single task without session", E::singleTaskFeedback(QString()), "single_task_feedback", std::nullopt},
        {"single task", E::singleTaskFeedback(QStringLiteral("s")), "single_task_feedback",
         p({{"session_id", QStringLiteral("s")}})},
        {"apm", E::apmTracking({}), "apm", p({{"sub_event", QStringLiteral("apm")}})},
        {"apm own sub event",
         E::apmTracking({{QStringLiteral("sub_event"), QStringLiteral("own")}, {QStringLiteral("k"), QStringLiteral("v")}}),
         "apm", p({{"sub_event", QStringLiteral("own")}, {"k", QStringLiteral("v")}})},
        {"no microphone", E::monitorMicrophoneList(false, QStringLiteral("a,b")), "monitor_microphone_list",
         p({{"has_available_microphone", false}})},
        {"microphones", E::monitorMicrophoneList(true, QStringLiteral("a,b")), "monitor_microphone_list",
         p({{"has_available_microphone", true}, {"microphone_list", QStringLiteral("a,b")}})},
        {"exit confirm", E::dictionaryExitConfirm(QStringLiteral("save")), "exit_confirm",
         p({{"exit_confirm", QStringLiteral("save")}})},
        {"click save", E::dictionaryClickSave(3), "click_save", p({{"input_word_count", qint64(3)}})},
        {"feedback", E::feedbackSubmit(QStringLiteral("help"), true, {}), "feedback_submit",
         p({{"source", QStringLiteral("help")}, {"is_success", true}})},
        {"pipeline", E::dictationPipelineComplete({QStringLiteral("r"), 1.5, 1, 2, 3, 4, true, 5, {}}),
         "dictation_pipeline_complete",
         p({{"request_id", QStringLiteral("r")},
            {"total_duration_ms", 1.5},
            {"recording_duration_ms", 1.0},
            {"asr_duration_ms", 2.0},
            {"asr_request_count", qint64(3)},
            {"remote_polish_duration_ms", 4.0},
            {"remote_polish_applied", true},
            {"inject_duration_ms", 5.0}})},
        {"logout location",
         E::logoutEventTracking(LogoutEventTracking::logoutEvent(QStringLiteral("A"), QStringLiteral("run()"), 7)),
         "logout_event_tracking", p({{"location", QStringLiteral("A#run():7")}, {"sub_event", QStringLiteral("logout_event")}})},
        {"browser login", E::browserLoginClick(), "browser_login_click", p({{"product", palvorin}})},
        {"history copy", E::historyCopy(), "history_copy", std::nullopt},
        {"permission granted", E::onboardingPermissionGranted(), "permission_granted", std::nullopt},
        {"start hotword", E::dictionaryStartHotword(), "start_hotword", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.event.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.event.params(), c.params);
    }
}

TEST(UsageAnalyticsEventTest, KeychainSubEventCarriesOnlyWhetherTokensArePresent)
{
    const LogoutEventTracking event = LogoutEventTracking::getKeychainUserDefault(true, false, true, false, 1.5, 2.5,
                                                                                  QStringLiteral("42"));
    EXPECT_EQ(event.name(), QStringLiteral("get_keychain_userDefault"));
    EXPECT_EQ(event.params().value(QStringLiteral("accessToken")), AnalyticsValue(true));
    EXPECT_EQ(event.params().value(QStringLiteral("refreshToken")), AnalyticsValue(false));
    EXPECT_EQ(event.params().size(), 7);
    for (const AnalyticsValue &value : event.params()) {
        if (const QString *text = std::get_if<QString>(&value)) {
            EXPECT_EQ(*text, QStringLiteral("42")) << "the user id is the only text";
        }
    }
    EXPECT_EQ(
        LogoutEventTracking::refreshUserProfile(410000, QStringLiteral("m"), QStringLiteral("auto"), true, false).params().size(),
        5);
}
