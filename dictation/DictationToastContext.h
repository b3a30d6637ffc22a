#pragma once

#include <QString>

// How a result shown in a toast came about; it chooses the toast's texts.
enum class DictationToastContext {
    voice,
    wakeWordTask,
    command,
    handsFree,
    retryTranscription,
};

// Title of a result toast shown because no text field had focus, in the current language.
QString noCursorToastTitle(DictationToastContext context);
// The "result saved" text of the context, in the current language.
QString savedToastTitle(DictationToastContext context);

// The string-table keys behind the two texts.
QString noCursorToastTitleKey(DictationToastContext context);
QString savedToastTitleKey(DictationToastContext context);
