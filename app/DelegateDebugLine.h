#pragma once

#include <QString>

// The delegate's plain diagnostic lines about its windows and routing: "🔧 [DEBUG] " before the
// text, "❌ [DEBUG] " for a failure.
void delegateDebugLine(const QString &line);
void delegateFailureLine(const QString &line);
