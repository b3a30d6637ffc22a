#include "core/AppLanguage.h"

QString rawValue(AppLanguage language)
{
    return language == AppLanguage::en ? QStringLiteral("en") : QStringLiteral("zh-Hans");
}

std::optional<AppLanguage> appLanguageFromRawValue(const QString &rawValue)
{
    if (rawValue == QLatin1String("zh-Hans"))
        return AppLanguage::zhHans;
    if (rawValue == QLatin1String("en"))
        return AppLanguage::en;
    return std::nullopt;
}

QLocale locale(AppLanguage language)
{
    return QLocale(rawValue(language));
}
