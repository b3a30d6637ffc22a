#include "app/DelegateDebugLine.h"

#include <QLoggingCategory>

namespace {

// Debug lines: quiet unless asked for (VENDRAL_DEBUG, or a QT_LOGGING_RULES rule for the category).
Q_LOGGING_CATEGORY(delegateLines, "com.kesto.agent.delegate", QtInfoMsg)

} // namespace

void delegateDebugLine(const QString &line)
{
    qCDebug(delegateLines).noquote() << QStringLiteral("🔧 [DEBUG] ") + line;
}

void delegateFailureLine(const QString &line)
{
    qCDebug(delegateLines).noquote() << QStringLiteral("❌ [DEBUG] ") + line;
}
