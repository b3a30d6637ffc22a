#pragma once

#include <QString>

// The delegate's plain diagnostic lines about its windows and routing: "🔧 [DEBUG] " before the
// text, "❌ [DEBUG] " for a failure; written at debug level, so quiet unless asked for.
void delegateDebugLine(const QString &line);
void delegateFailureLine(const QString &line);
