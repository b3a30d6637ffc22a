#include "usage/UsageHistoryEntry.h"

#include "usage/UsageStoredJson.h"

#include <QJsonObject>

#include <array>
#include <utility>

using namespace UsageStoredJson;

namespace {

const std::array<std::pair<UsageHistoryEntry::Kind, const char *>, 7> kindNames{{
    {UsageHistoryEntry::Kind::dictation, "dictation"},
    {UsageHistoryEntry::Kind::dictationFailure, "dictationFailure"},
    {UsageHistoryEntry::Kind::meeting, "meeting"},
    {UsageHistoryEntry::Kind::polishingFailure, "polishingFailure"},
    {UsageHistoryEntry::Kind::injectionFailure, "injectionFailure"},
    {UsageHistoryEntry::Kind::voiceAgentFailure, "voiceAgentFailure"},
    {UsageHistoryEntry::Kind::meetingFailure, "meetingFailure"},
}};

QJsonObject contextJson(const UsageHistoryEntry::Context &context)
{
    QJsonObject object;
    insertIfPresent(object, QStringLiteral("appName"), context.appName);
    insertIfPresent(object, QStringLiteral("windowTitle"), context.windowTitle);
    object.insert(QStringLiteral("deviceID"), context.deviceID);
    if (context.extra) {
        QJsonObject extra;
        for (auto it = context.extra->constBegin(); it != context.extra->constEnd(); ++it)
            extra.insert(it.key(), it.value());
        object.insert(QStringLiteral("extra"), extra);
    }
    insertIfPresent(object, QStringLiteral("requestID"), context.requestID);
    return object;
}

std::optional<UsageHistoryEntry::Context> contextFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    UsageHistoryEntry::Context context;
    const std::optional<QString> deviceID = requiredText(object, QStringLiteral("deviceID"));
    if (!deviceID)
        return std::nullopt;
    bool ok = true;
    context.deviceID = *deviceID;
    context.appName = optionalText(object, QStringLiteral("appName"), ok);
    context.windowTitle = optionalText(object, QStringLiteral("windowTitle"), ok);
    context.extra = optionalTextMap(object, QStringLiteral("extra"), ok);
    context.requestID = optionalText(object, QStringLiteral("requestID"), ok);
    if (!ok)
        return std::nullopt;
    return context;
}

} // namespace

QString rawValue(UsageHistoryEntry::Kind kind)
{
    for (const auto &[candidate, name] : kindNames) {
        if (candidate == kind)
            return QString::fromLatin1(name);
    }
    return QString();
}

std::optional<UsageHistoryEntry::Kind> historyEntryKindFromRawValue(const QString &rawValue)
{
    for (const auto &[kind, name] : kindNames) {
        if (rawValue == QLatin1String(name))
            return kind;
    }
    return std::nullopt;
}

bool isFailureKind(UsageHistoryEntry::Kind kind)
{
    return kind != UsageHistoryEntry::Kind::dictation && kind != UsageHistoryEntry::Kind::meeting;
}

QString UsageHistoryEntry::extraValue(const QString &key) const
{
    return context.extra ? context.extra->value(key) : QString();
}

bool UsageHistoryEntry::hasExtra(const QString &key) const
{
    return context.extra && context.extra->contains(key);
}

QJsonObject UsageHistoryEntry::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), uuidText(id));
    object.insert(QStringLiteral("kind"), rawValue(kind));
    object.insert(QStringLiteral("timestamp"), dateValue(timestamp));
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("summary"), summary);
    object.insert(QStringLiteral("words"), words);
    insertIfPresent(object, QStringLiteral("durationSeconds"), durationSeconds);
    object.insert(QStringLiteral("context"), contextJson(context));
    insertIfPresent(object, QStringLiteral("fullText"), fullText);
    return object;
}

std::optional<UsageHistoryEntry> UsageHistoryEntry::fromJson(const QJsonObject &object)
{
    const std::optional<QUuid> id = requiredUuid(object, QStringLiteral("id"));
    const std::optional<QString> kindName = requiredText(object, QStringLiteral("kind"));
    const std::optional<Kind> kind = kindName ? historyEntryKindFromRawValue(*kindName) : std::nullopt;
    const std::optional<QDateTime> timestamp = requiredDate(object, QStringLiteral("timestamp"));
    const std::optional<QString> title = requiredText(object, QStringLiteral("title"));
    const std::optional<QString> summary = requiredText(object, QStringLiteral("summary"));
    const std::optional<qint64> words = requiredInteger(object, QStringLiteral("words"));
    const std::optional<Context> context = contextFromJson(object.value(QStringLiteral("context")));
    if (!id || !kind || !timestamp || !title || !summary || !words || !context)
        return std::nullopt;
    bool ok = true;
    UsageHistoryEntry entry{*id, *kind, *timestamp, *title, *summary, *words, {}, *context, {}};
    entry.durationSeconds = optionalNumber(object, QStringLiteral("durationSeconds"), ok);
    entry.fullText = optionalText(object, QStringLiteral("fullText"), ok);
    if (!ok)
        return std::nullopt;
    return entry;
}
