#include "core/HotwordReplacement.h"

QString rawValue(HotwordSource source)
{
    return source == HotwordSource::automatic ? QStringLiteral("automatic") : QStringLiteral("manual");
}

std::optional<HotwordSource> hotwordSourceFromRawValue(const QString &rawValue)
{
    if (rawValue == QLatin1String("manual"))
        return HotwordSource::manual;
    if (rawValue == QLatin1String("automatic"))
        return HotwordSource::automatic;
    return std::nullopt;
}

QJsonObject HotwordReplacement::toJson() const
{
    QJsonObject json{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
                     {QStringLiteral("original"), original},
                     {QStringLiteral("replacement"), replacement},
                     {QStringLiteral("source"), rawValue(source)}};
    if (serverID)
        json.insert(QStringLiteral("serverID"), *serverID);
    if (updatedAt)
        json.insert(QStringLiteral("updatedAt"), *updatedAt);
    return json;
}

std::optional<HotwordReplacement> HotwordReplacement::fromJson(const QJsonValue &value, QString *problem)
{
    const QJsonObject json = value.toObject();
    const QJsonValue original = json.value(QStringLiteral("original"));
    const QJsonValue replacement = json.value(QStringLiteral("replacement"));
    if (!original.isString() || !replacement.isString()) {
        if (problem)
            *problem = QStringLiteral("hot word without original or replacement text");
        return std::nullopt;
    }
    HotwordReplacement entry;
    entry.id = QUuid::fromString(json.value(QStringLiteral("id")).toString());
    if (entry.id.isNull())
        entry.id = QUuid::createUuid();
    if (json.value(QStringLiteral("serverID")).isString())
        entry.serverID = json.value(QStringLiteral("serverID")).toString();
    entry.original = original.toString();
    entry.replacement = replacement.toString();
    const QJsonValue source = json.value(QStringLiteral("source"));
    if (!source.isUndefined() && !source.isNull()) {
        const std::optional<HotwordSource> known = hotwordSourceFromRawValue(source.toString());
        if (!known) {
            if (problem)
                *problem = QStringLiteral("hot word with unknown source \"%1\"").arg(source.toString());
            return std::nullopt;
        }
        entry.source = *known;
    }
    if (json.value(QStringLiteral("updatedAt")).isDouble())
        entry.updatedAt = json.value(QStringLiteral("updatedAt")).toDouble();
    return entry;
}
