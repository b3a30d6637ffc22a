#pragma once

#include <QString>

// The line the program logs once a dictation's text has been put into the other application.
// The stage alone, "[complete]", is not enough: the start's version check logs a "[complete]" of
// its own. A dictation taken as done on that line had the benchmark press the key again 12 ms
// after releasing it, which the program rightly takes for the same hold.
inline const QString dictationCompleteLine = QStringLiteral("[dictation] [complete]");
