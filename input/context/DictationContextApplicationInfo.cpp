#include "input/context/DictationContextApplicationInfo.h"

#include "input/context/ContextText.h"

namespace {

QString displayName(const RunningApplication &application)
{
    return trimmedNonEmpty(application.localizedName).value_or(QStringLiteral("Unknown"));
}

} // namespace

std::optional<DictationContextApplicationInfo> DictationContextApplicationInfo::of(
    const std::optional<RunningApplication> &application)
{
    if (!application)
        return std::nullopt;
    return DictationContextApplicationInfo{displayName(*application), application->bundleIdentifier,
                                           application->processIdentifier};
}

QString DictationContextApplicationInfo::describe(const std::optional<RunningApplication> &application)
{
    if (!application)
        return QStringLiteral("nil");
    return QStringLiteral("name=") + displayName(*application) + QStringLiteral(" bundleID=")
        + application->bundleIdentifier.value_or(QStringLiteral("nil")) + QStringLiteral(" pid=")
        + QString::number(application->processIdentifier);
}
