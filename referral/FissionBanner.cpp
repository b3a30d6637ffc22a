#include "referral/FissionBanner.h"

#include "referral/FissionJson.h"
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
    QStringList texts;
    for (const QJsonValue &element : FissionJson::requiredArray(object, key)) {
        if (!element.isString())
            throw OrvJSONCodingError::typeMismatch(QStringLiteral("\"%1\" holds a value that is not a string").arg(key));
        texts.append(element.toString());
    }
    return texts;
}

std::optional<FissionBanner::Theme> readTheme(const QJsonObject &banner)
{
    const std::optional<QJsonObject> object = optionalObject(banner, QStringLiteral("theme"));
    if (!object)
        return std::nullopt;
    return FissionBanner::Theme{optionalTextList(*object, QStringLiteral("gradient_colors")),
                                optionalText(*object, QStringLiteral("accent_color"))};
}

std::optional<QMap<QString, QString>> lenientExtra(const QJsonObject &banner)
{
    try {
        return optionalTextMap(banner, QStringLiteral("extra"));
    } catch (const OrvJSONCodingError &) {
        return std::nullopt;
    }
}

} // namespace

FissionBanner FissionBanner::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("A banner"));
    return {requiredText(object, QStringLiteral("id")),
            requiredText(object, QStringLiteral("title")),
            optionalText(object, QStringLiteral("body")),
            optionalText(object, QStringLiteral("cta_text")),
            optionalText(object, QStringLiteral("link_url")),
            optionalText(object, QStringLiteral("image_url")),
            readTheme(object),
            lenientExtra(object)};
}

FissionBannerList FissionBannerList::fromJson(const QJsonValue &json)
{
    const QJsonObject object = JsonMembers::object(json, QStringLiteral("The banner list"));
    return {FissionJson::requiredList<FissionBanner>(object, QStringLiteral("banners"))};
}
