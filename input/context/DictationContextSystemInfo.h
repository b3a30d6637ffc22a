#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The machine, operating system, locale and this program's version, as a dictation's context
// describes them. JSON keys are the field names; the three non-optional members are always
// written and required when reading, the optional ones are left out when absent.
struct DictationContextSystemInfo
{
    // The system's name and release numbers: "<name> <major>.<minor>.<patch>".
    QString osVersion;
    QString osVersionString;
    std::optional<QString> deviceModel;
    std::optional<QString> machine;
    QString localeIdentifier;
    std::optional<QString> appVersion;
    std::optional<QString> appBuild;

    QJsonObject toJson() const;
    // Throws OrvJSONCodingError for a missing required member or a member that is not a string;
    // members of other names are ignored.
    static DictationContextSystemInfo fromJson(const QJsonObject &object);

    friend bool operator==(const DictationContextSystemInfo &, const DictationContextSystemInfo &) = default;
};
