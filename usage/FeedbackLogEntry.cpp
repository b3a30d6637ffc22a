#include "usage/FeedbackLogEntry.h"

#include "core/GraphemeText.h"

#include <QStringList>

namespace {

constexpr qsizetype fullTextLimit = 1'600;
constexpr qsizetype logsTextLimit = 6'000;

} // namespace

QList<FeedbackLogEntry> feedbackLogEntries(const QList<UsageHistoryEntry> &entries)
{
    QList<FeedbackLogEntry> logs;
    logs.reserve(entries.size());
    for (const UsageHistoryEntry &entry : entries) {
        const QString text = entry.fullText.value_or(QString()).trimmed();
        logs.append(FeedbackLogEntry{
            entry.id.toString(QUuid::WithoutBraces).toLower(),
            rawValue(entry.kind),
            entry.title,
            entry.summary,
            entry.timestamp.toUTC().toString(Qt::ISODate),
            text.isEmpty() ? std::nullopt : std::optional(GraphemeText::prefix(text, fullTextLimit)),
            entry.context.appName,
            entry.context.windowTitle,
            entry.context.requestID,
            entry.durationSeconds,
            entry.words,
            entry.context.extra,
        });
    }
    return logs;
}

std::optional<QString> feedbackLogsText(const QList<UsageHistoryEntry> &entries)
{
    if (entries.isEmpty())
        return std::nullopt;
    QStringList blocks;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const UsageHistoryEntry &entry = entries.at(i);
        QStringList lines{QStringLiteral("%1. %2 %3 %4")
                              .arg(i + 1)
                              .arg(entry.timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                   rawValue(entry.kind), entry.title)};
        lines.append(QStringLiteral("   App: ") + entry.context.appName.value_or(QStringLiteral("-")));
        if (entry.context.requestID && !entry.context.requestID->isEmpty())
            lines.append(QStringLiteral("   RequestID: ") + *entry.context.requestID);
        lines.append(QStringLiteral("   Text: ") + entry.fullText.value_or(entry.summary).trimmed());
        blocks.append(lines.join(QLatin1Char('\n')));
    }
    return GraphemeText::prefix(blocks.join(QStringLiteral("\n\n")), logsTextLimit);
}
