#include "input/context/ApplicationInfoReader.h"

#include "core/BundleInfo.h"
#include "input/context/ContextText.h"
#include "platform/PermissionProbe.h"
#include "platform/SystemFacts.h"
#include "platform/WorkspaceWindows.h"

ApplicationInfoReader::ApplicationInfoReader(WorkspaceWindows &windows, SystemFacts &facts, PermissionProbe &permissions,
                                             const RodaLogger &logger, ProgramVersionSource programVersion)
    : m_windows(windows)
    , m_facts(facts)
    , m_permissions(permissions)
    , m_logger(logger)
    , m_programVersion(std::move(programVersion))
{
}

std::optional<DictationContextApplicationInfo> ApplicationInfoReader::applicationInfo(
    const std::optional<RunningApplication> &application) const
{
    return DictationContextApplicationInfo::of(application);
}

std::optional<QString> ApplicationInfoReader::windowTitle(const std::optional<RunningApplication> &application) const
{
    if (!application || !m_permissions.accessibilityTrusted())
        return std::nullopt;
    const std::optional<QString> title = trimmedNonEmpty(m_windows.focusedWindowTitle(application->processIdentifier));
    m_logger.debug(QStringLiteral("上下文信息---- windowTitle app=") + DictationContextApplicationInfo::describe(application)
                   + QStringLiteral(" chars=") + QString::number(characterCount(title)));
    return title;
}

DictationContextSystemInfo ApplicationInfoReader::systemInfo() const
{
    const SystemFacts::OperatingSystemVersion version = m_facts.operatingSystemVersion();
    const ProgramVersion program = m_programVersion();
    DictationContextSystemInfo info;
    info.osVersion = m_facts.operatingSystemName() + u' ' + QString::number(version.major) + u'.' + QString::number(version.minor)
        + u'.' + QString::number(version.patch);
    info.appVersion = program.version;
    info.appBuild = program.build;
    info.osVersionString = m_facts.operatingSystemVersionString();
    info.deviceModel = m_facts.hardwareModel();
    info.machine = m_facts.machineArchitecture();
    info.localeIdentifier = m_facts.localeIdentifier();
    return info;
}

ApplicationInfoReader::ProgramVersion ApplicationInfoReader::bundledProgramVersion()
{
    return {bundleInfoString(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("PELLIN_APP_VERSION")),
            bundleInfoString(QStringLiteral("CFBundleVersion"), QStringLiteral("PELLIN_APP_BUILD"))};
}
