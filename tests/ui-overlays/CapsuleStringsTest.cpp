#include "core/Localization.h"

#include <gtest/gtest.h>

namespace {

TEST(CapsuleStringsTest, EveryTextOfTheCapsulesIsInBothLanguages)
{
    const char *keys[] = {
        "recording_status_idle_hold_to_talk_format",
        "recording_status_idle_set_hotkey",
        "recording_status_listening",
        "recording_status_transcribing",
        "recording_status_polishing",
        "recording_status_task_processing",
        "recording_status_error_fallback",
        "recording_status_handsfree_cancel_help",
        "recording_status_meeting_realtime",
        "recording_status_meeting_summarizing",
        "recording_status_meeting_completed",
        "recording_status_meeting_stopped",
        "recording_status_meeting_failed",
        "recording_status_meeting_stop_help",
        "recording_status_meeting_action_summary",
        "recording_status_meeting_action_transcript",
        "recording_status_meeting_action_assistant",
    };
    for (const char *key : keys) {
        for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::en}) {
            const std::optional<QString> text = localizedStringIfPresent(QLatin1String(key), language);
            EXPECT_TRUE(text && !text->isEmpty()) << key << ' ' << qPrintable(rawValue(language));
        }
    }
    for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::en})
        EXPECT_TRUE(localizedStringIfPresent(QStringLiteral("recording_status_idle_hold_to_talk_format"), language)
                        ->contains(QStringLiteral("%1")));
}

} // namespace
