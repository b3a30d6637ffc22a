#include "app/DelegateDebugLine.h"

#include <QDebug>

void delegateDebugLine(const QString &line)
{
    qInfo().noquote() << QStringLiteral("🔧 [DEBUG] ") + line;
}

void delegateFailureLine(const QString &line)
{
    qInfo().noquote() << QStringLiteral("❌ [DEBUG] ") + line;
}
