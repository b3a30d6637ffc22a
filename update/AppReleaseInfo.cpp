#include "update/AppReleaseInfo.h"

#include "services/JsonMembers.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using namespace JsonMembers;

std::optional<QStringList> optionalTextList(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" is not an array").arg(key));
    QStringList texts;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" holds a value that is not a string").arg(key));
        texts.append(element.toString());
    }
    return texts;
}

// With fractional seconds first, then without; anything else (a bare date) is no date.
std::optional<QDateTime> publicationDate(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    for (const Qt::DateFormat format : {Qt::ISODateWithMs, Qt::ISODate}) {
        if (!text->contains(QLatin1Char('T')))
            break;
        const QDateTime date = QDateTime::fromString(*text, format);
        if (date.isValid() && date.timeSpec() != Qt::LocalTime)
            return date.toUTC();
    }
    return std::nullopt;
}

} // namespace

QByteArray AppReleaseInfo::signature() const
{
    if (!extra || !extra->contains(signatureKey))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(extra->value(signatureKey).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

AppReleaseInfo AppReleaseInfo::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The release"));
    AppReleaseInfo release;
    release.version = requiredText(object, QStringLiteral("version"));
    release.build = requiredText(object, QStringLiteral("build"));
    if (const std::optional<QString> link = optionalText(object, QStringLiteral("download_url"))) {
        const QString trimmed = link->trimmed();
        if (!trimmed.isEmpty()) {
            release.rawDownloadURL = trimmed;
            const QUrl url(trimmed, QUrl::StrictMode);
            if (url.isValid() && !url.isRelative())
                release.downloadURL = url;
        }
    }
    release.forceUpdate = optionalBool(object, QStringLiteral("force_update")).value_or(false);
    release.description = optionalText(object, QStringLiteral("description"));
    release.notes = optionalTextList(object, QStringLiteral("notes")).value_or(QStringList());
    release.checksum = optionalText(object, QStringLiteral("checksum"));
    release.sizeBytes = optionalInteger(object, QStringLiteral("size_bytes"));
    release.publishedAt = publicationDate(optionalText(object, QStringLiteral("published_at")));
    release.extra = optionalTextMap(object, QStringLiteral("extra"));
    return release;
}
