#include "input/context/DictationContextSystemInfo.h"

#include "services/JsonMembers.h"

namespace {

using RequiredField = QString DictationContextSystemInfo::*;
using OptionalField = std::optional<QString> DictationContextSystemInfo::*;

constexpr struct
{
    RequiredField field;
    const char *key;
} requiredFields[] = {
    {&DictationContextSystemInfo::osVersion, "osVersion"},
    {&DictationContextSystemInfo::osVersionString, "osVersionString"},
    {&DictationContextSystemInfo::localeIdentifier, "localeIdentifier"},
};

constexpr struct
{
    OptionalField field;
    const char *key;
} optionalFields[] = {
    {&DictationContextSystemInfo::deviceModel, "deviceModel"},
    {&DictationContextSystemInfo::machine, "machine"},
    {&DictationContextSystemInfo::appVersion, "appVersion"},
    {&DictationContextSystemInfo::appBuild, "appBuild"},
};

} // namespace

QJsonObject DictationContextSystemInfo::toJson() const
{
    QJsonObject object;
    for (const auto &[field, key] : requiredFields)
        object.insert(QLatin1String(key), this->*field);
    for (const auto &[field, key] : optionalFields) {
        if (this->*field)
            object.insert(QLatin1String(key), *(this->*field));
    }
    return object;
}

DictationContextSystemInfo DictationContextSystemInfo::fromJson(const QJsonObject &object)
{
    DictationContextSystemInfo info;
    for (const auto &[field, key] : requiredFields)
        info.*field = JsonMembers::requiredText(object, QLatin1String(key));
    for (const auto &[field, key] : optionalFields)
        info.*field = JsonMembers::optionalText(object, QLatin1String(key));
    return info;
}
