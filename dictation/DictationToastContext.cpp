#include "dictation/DictationToastContext.h"

#include "core/Localization.h"

QString noCursorToastTitleKey(DictationToastContext context)
{
    switch (context) {
    case DictationToastContext::voice:
        return QStringLiteral("app_toast_voice_result_no_cursor");
    case DictationToastContext::wakeWordTask:
        return QStringLiteral("app_toast_task_result_no_cursor");
    case DictationToastContext::command:
        return QStringLiteral("app_toast_command_result_no_cursor");
    case DictationToastContext::handsFree:
        return QStringLiteral("handsfree_toast_hold_to_talk_recording_saved");
    case DictationToastContext::retryTranscription:
        break;
    }
    return QStringLiteral("app_toast_retry_transcription_result");
}

QString savedToastTitleKey(DictationToastContext context)
{
    switch (context) {
    case DictationToastContext::voice:
        return QStringLiteral("app_toast_voice_result_saved");
    case DictationToastContext::wakeWordTask:
        return QStringLiteral("app_toast_wake_word_task_result_saved");
    case DictationToastContext::command:
        return QStringLiteral("app_toast_command_result_saved");
    case DictationToastContext::handsFree:
        return QStringLiteral("app_toast_hands_free_text_saved");
    case DictationToastContext::retryTranscription:
        break;
    }
    return QStringLiteral("app_toast_retry_transcription_result_saved");
}

QString noCursorToastTitle(DictationToastContext context)
{
    return localizedString(noCursorToastTitleKey(context));
}

QString savedToastTitle(DictationToastContext context)
{
    return localizedString(savedToastTitleKey(context));
}
