#include "speech/ASRStreamingContextPayload.h"

#include "services/JsonMembers.h"
#include "speech/GraphemeCount.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

using TextField = std::optional<QString> ASRStreamingContextPayload::*;
using SystemField = std::optional<QString> ASRStreamingContextSystemInfo::*;

// The text fields in wire order, with their keys.
const std::array<std::pair<TextField, const char *>, 8> textFields{{
    {&ASRStreamingContextPayload::appName, "app_name"},
    {&ASRStreamingContextPayload::appBundleID, "app_bundle_id"},
    {&ASRStreamingContextPayload::windowTitle, "window_title"},
    {&ASRStreamingContextPayload::selectedText, "selected_text"},
    {&ASRStreamingContextPayload::cursorBeforeText, "cursor_before_text"},
    {&ASRStreamingContextPayload::cursorAfterText, "cursor_after_text"},
    {&ASRStreamingContextPayload::clipboardText, "clipboard_text"},
    {&ASRStreamingContextPayload::screenText, "screen_text"},
}};

const std::array<std::pair<SystemField, const char *>, 7> systemFields{{
    {&ASRStreamingContextSystemInfo::osVersion, "os_version"},
    {&ASRStreamingContextSystemInfo::osVersionString, "os_version_string"},
    {&ASRStreamingContextSystemInfo::deviceModel, "device_model"},
    {&ASRStreamingContextSystemInfo::machine, "machine"},
    {&ASRStreamingContextSystemInfo::localeIdentifier, "locale_identifier"},
    {&ASRStreamingContextSystemInfo::appVersion, "app_version"},
    {&ASRStreamingContextSystemInfo::appBuild, "app_build"},
}};

const QString systemInfoKey = QStringLiteral("system_info");

} // namespace

bool ASRStreamingContextSystemInfo::hasAnyField() const
{
    for (const auto &[field, key] : systemFields) {
        if (this->*field)
            return true;
    }
    return false;
}

QJsonObject ASRStreamingContextSystemInfo::toJson() const
{
    QJsonObject object;
    for (const auto &[field, key] : systemFields) {
        if (this->*field)
            object.insert(QLatin1String(key), *(this->*field));
    }
    return object;
}

ASRStreamingContextSystemInfo ASRStreamingContextSystemInfo::fromJson(const QJsonObject &object)
{
    ASRStreamingContextSystemInfo info;
    for (const auto &[field, key] : systemFields)
        info.*field = JsonMembers::optionalText(object, QLatin1String(key));
    return info;
}

ASRStreamingContextPayload ASRStreamingContextPayload::merging(const ASRStreamingContextPayload &other) const
{
    ASRStreamingContextPayload merged = *this;
    for (const auto &[field, key] : textFields) {
        if (other.*field)
            merged.*field = other.*field;
    }
    if (other.systemInfo)
        merged.systemInfo = other.systemInfo;
    return merged;
}

ASRStreamingContextPayload ASRStreamingContextPayload::delta(const ASRStreamingContextPayload &uploaded) const
{
    ASRStreamingContextPayload result;
    for (const auto &[field, key] : textFields) {
        if (!(uploaded.*field))
            result.*field = this->*field;
    }
    if (!uploaded.systemInfo)
        result.systemInfo = systemInfo;
    return result;
}

bool ASRStreamingContextPayload::isEmpty() const
{
    for (const auto &[field, key] : textFields) {
        if (this->*field)
            return false;
    }
    return !systemInfo || !systemInfo->hasAnyField();
}

QString ASRStreamingContextPayload::logSummary() const
{
    QStringList parts;
    for (const auto &[field, key] : textFields) {
        const auto &value = this->*field;
        parts.append(QLatin1String(key) + QLatin1Char('=') + QString::number(value ? graphemeCount(*value) : 0));
    }
    const bool hasSystemInfo = systemInfo && systemInfo->hasAnyField();
    parts.append(systemInfoKey + QLatin1Char('=') + QString::number(hasSystemInfo ? 1 : 0));
    return parts.join(QLatin1Char(' '));
}

QJsonObject ASRStreamingContextPayload::toJson() const
{
    QJsonObject object;
    for (const auto &[field, key] : textFields) {
        if (this->*field)
            object.insert(QLatin1String(key), *(this->*field));
    }
    if (systemInfo)
        object.insert(systemInfoKey, systemInfo->toJson());
    return object;
}

ASRStreamingContextPayload ASRStreamingContextPayload::fromJson(const QJsonObject &object)
{
    ASRStreamingContextPayload payload;
    for (const auto &[field, key] : textFields)
        payload.*field = JsonMembers::optionalText(object, QLatin1String(key));
    if (const auto info = JsonMembers::optionalObject(object, systemInfoKey))
        payload.systemInfo = ASRStreamingContextSystemInfo::fromJson(*info);
    return payload;
}
