#include "dictation/DictationToastContext.h"

#include "core/Localization.h"

#include <gtest/gtest.h>

namespace {

TEST(DictationToastContextTest, EachContextHasItsOwnTitlesInBothLanguages)
{
    const struct
    {
        DictationToastContext context;
        const char *noCursorKey;
        const char *savedKey;
    } cases[] = {
        {DictationToastContext::voice, "app_toast_voice_result_no_cursor", "app_toast_voice_result_saved"},
        {DictationToastContext::wakeWordTask, "app_toast_task_result_no_cursor", "app_toast_wake_word_task_result_saved"},
        {DictationToastContext::command, "app_toast_command_result_no_cursor", "app_toast_command_result_saved"},
        {DictationToastContext::handsFree, "handsfree_toast_hold_to_talk_recording_saved", "app_toast_hands_free_text_saved"},
        {DictationToastContext::retryTranscription, "app_toast_retry_transcription_result",
         "app_toast_retry_transcription_result_saved"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.noCursorKey);
        EXPECT_EQ(noCursorToastTitleKey(c.context), QLatin1String(c.noCursorKey));
        EXPECT_EQ(savedToastTitleKey(c.context), QLatin1String(c.savedKey));
        for (const char *key : {c.noCursorKey, c.savedKey}) {
            EXPECT_TRUE(localizedStringIfPresent(QLatin1String(key), AppLanguage::en)) << key;
            EXPECT_TRUE(localizedStringIfPresent(QLatin1String(key), AppLanguage::zhHans)) << key;
        }
        EXPECT_EQ(noCursorToastTitle(c.context), localizedString(QLatin1String(c.noCursorKey)));
        EXPECT_EQ(savedToastTitle(c.context), localizedString(QLatin1String(c.savedKey)));
    }
}

} // namespace
