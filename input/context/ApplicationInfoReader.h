#pragma once

#include "core/RodaLogger.h"
#include "input/context/DictationContextApplicationInfo.h"
#include "input/context/DictationContextSystemInfo.h"
#include "platform/RunningApplication.h"

#include <functional>
#include <optional>

class PermissionProbe;
class SystemFacts;
class WorkspaceWindows;

// Where a dictation happens: the target application's name, its focused window's title and the
// facts of the system. The dictation context collector answers with it. Synchronous, main thread;
// it keeps no state, every call reads afresh. The platform services are owned by the composition
// root and outlive it.
class ApplicationInfoReader
{
public:
    // This program's version and build as its description names them, absent when it does not.
    struct ProgramVersion
    {
        std::optional<QString> version;
        std::optional<QString> build;
    };
    using ProgramVersionSource = std::function<ProgramVersion()>;

    ApplicationInfoReader(WorkspaceWindows &windows, SystemFacts &facts, PermissionProbe &permissions, const RodaLogger &logger,
                          ProgramVersionSource programVersion = bundledProgramVersion);

    // Absent without an application; reads nothing from the desktop and logs nothing.
    std::optional<DictationContextApplicationInfo> applicationInfo(const std::optional<RunningApplication> &application) const;
    // The trimmed title of the application's focused window; absent without trust, without an
    // application, without a window or title, or for a blank title.
    std::optional<QString> windowTitle(const std::optional<RunningApplication> &application) const;
    // Always a value: facts that cannot be read are absent members.
    DictationContextSystemInfo systemInfo() const;

    // "CFBundleShortVersionString" and "CFBundleVersion" of the program's own description.
    static ProgramVersion bundledProgramVersion();

private:
    WorkspaceWindows &m_windows;
    SystemFacts &m_facts;
    PermissionProbe &m_permissions;
    const RodaLogger &m_logger;
    ProgramVersionSource m_programVersion;
};
