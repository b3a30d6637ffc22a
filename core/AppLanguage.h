#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The application's language: Simplified Chinese (the default) or English.
enum class AppLanguage {
    zhHans,
    en,
};

// "zh-Hans" or "en".
QString rawValue(AppLanguage language);
// Exactly "zh-Hans" or "en", case-sensitive; anything else is absent.
std::optional<AppLanguage> appLanguageFromRawValue(const QString &rawValue);
// The locale that formats numbers and dates in this language.
QLocale locale(AppLanguage language);
