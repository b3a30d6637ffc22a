#pragma once

#include <QString>

// What every log line about the dictation's context starts with.
inline const QString contextLogPrefix = QStringLiteral("上下文信息---- ");
