#pragma once

#include "core/GraphemeText.h"

#include <QString>

// How the dictation's trace and log lines name their kind and write their values.

inline const QString dictationTraceKind = QStringLiteral("dictation");

inline QString secondsText(double seconds)
{
    return QString::asprintf("%.2f", seconds);
}

inline QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The number of characters a user sees in the text.
inline QString characterCountText(const QString &text)
{
    return QString::number(GraphemeText::count(text));
}
