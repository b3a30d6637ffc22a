#include "usage/FeedbackLogEntry.h"

#include "services/JsonMembers.h"
#include "usage/UsageStoredJson.h"

#include "core/GraphemeText.h"

#include <QStringList>

namespace {

constexpr qsizetype fullTextLimit = 1'600;
constexpr qsizetype logsTextLimit = 6'000;

const QString indent = QStringLiteral("    ");

QJsonObject textMap(const QMap<QString, QString> &map)
{
    QJsonObject json;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

QString block(qsizetype number, const UsageHistoryEntry &entry)
{
    QStringList lines{QStringLiteral("%1. [%2] [%3] %4")
                          .arg(QString::number(number),
                               entry.timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                               rawValue(entry.kind), entry.title)};
    if (const std::optional<QString> app = nonEmpty(entry.context.appName))
        lines.append(indent + QStringLiteral("App: ") + *app);
    if (const std::optional<QString> request = nonEmpty(entry.context.requestID))
        lines.append(indent + QStringLiteral("RequestID: ") + *request);
    const QString text = entry.fullText.value_or(QString()).trimmed();
    lines.append(indent + QStringLiteral("Text: ") + (text.isEmpty() ? entry.summary : text));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QJsonObject FeedbackLogEntry::toJson() const
{
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("kind"), kind},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("summary"), summary},
                     {QStringLiteral("timestamp"), timestamp}};
    UsageStoredJson::insertIfPresent(json, QStringLiteral("full_text"), fullText);
    UsageStoredJson::insertIfPresent(json, QStringLiteral("app_name"), appName);
    UsageStoredJson::insertIfPresent(json, QStringLiteral("window_title"), windowTitle);
    UsageStoredJson::insertIfPresent(json, QStringLiteral("request_id"), requestId);
    if (durationSeconds)
        json.insert(QStringLiteral("duration_seconds"), *durationSeconds);
    if (words)
        json.insert(QStringLiteral("words"), *words);
    if (extra)
        json.insert(QStringLiteral("extra"), textMap(*extra));
    return json;
}

FeedbackLogEntry FeedbackLogEntry::fromJson(const QJsonValue &json)
{
    using namespace JsonMembers;
    const QJsonObject o = object(json, QStringLiteral("A feedback log entry"));
    return {requiredText(o, QStringLiteral("id")),         requiredText(o, QStringLiteral("kind")),
            requiredText(o, QStringLiteral("title")),      requiredText(o, QStringLiteral("summary")),
            requiredText(o, QStringLiteral("timestamp")),  optionalText(o, QStringLiteral("full_text")),
            optionalText(o, QStringLiteral("app_name")),   optionalText(o, QStringLiteral("window_title")),
            optionalText(o, QStringLiteral("request_id")), optionalNumber(o, QStringLiteral("duration_seconds")),
            optionalInteger(o, QStringLiteral("words")),   optionalTextMap(o, QStringLiteral("extra"))};
}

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
            entry.timestamp.toUTC().toString(Qt::ISODateWithMs),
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
    for (qsizetype i = 0; i < entries.size(); ++i)
        blocks.append(block(i + 1, entries.at(i)));
    return GraphemeText::prefix(blocks.join(QStringLiteral("\n\n")), logsTextLimit);
}
