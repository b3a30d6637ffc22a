#include "tests/dictation/FinalizationTest.h"

DictationRequest FinalizationTest::request(const QString &requestID, RecordingCompletionBehavior behavior)
{
    DictationRequest request;
    request.requestID = requestID;
    request.sessionID = QStringLiteral("session-") + requestID;
    request.generation = 1;
    request.targetApp = editor();
    request.targetWindowTitle = QStringLiteral("notes.txt");
    request.behavior = behavior;
    return request;
}

ResultFinalizer::Input FinalizationTest::input(const QString &rawText, const DictationRequest &request)
{
    ResultFinalizer::Input input;
    input.rawText = rawText;
    input.clip = clip(1.0);
    input.request = request;
    input.canRequestInlinePolish = true;
    return input;
}

ResultDelivery::Delivery FinalizationTest::delivery(const QString &text, const DictationRequest &request,
                                                    DictationToastContext context)
{
    return ResultDelivery::Delivery{text, false, request, context, 1.0};
}

RunningApplication FinalizationTest::otherApplication()
{
    RunningApplication application;
    application.processIdentifier = 5151;
    application.localizedName = QStringLiteral("kate");
    application.bundleIdentifier = QStringLiteral("Kate");
    return application;
}

QStringList FinalizationTest::traces(const QString &requestID, const QString &step) const
{
    const QString prefix = QStringLiteral("[req:") + requestID + QStringLiteral("] [dictation] [") + step + QStringLiteral("]");
    QStringList lines;
    for (const auto &entry : logs.entries())
        if (entry.message.contains(prefix))
            lines.append(entry.message);
    return lines;
}

QString FinalizationTest::allTraces(const QString &requestID) const
{
    QStringList lines;
    for (const auto &entry : logs.entries())
        if (entry.message.contains(QStringLiteral("[req:") + requestID + QStringLiteral("]")))
            lines.append(entry.message);
    return lines.join(u'\n');
}

QList<UsageHistoryEntry> FinalizationTest::historyOf(const QString &requestID, UsageHistoryEntry::Kind kind) const
{
    QList<UsageHistoryEntry> entries;
    for (const auto &entry : usageStore->history())
        if (entry.kind == kind && entry.context.requestID == requestID)
            entries.append(entry);
    return entries;
}
