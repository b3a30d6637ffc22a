#pragma once

#include "platform/WorkspaceWindows.h"

// The desktop's windows read from the X server through the window manager's EWMH properties:
// _NET_ACTIVE_WINDOW for the front window, _NET_WM_PID for its process, WM_CLASS for the
// application's identifier, _NET_WM_NAME (or WM_NAME) for the title and /proc for the executable.
// Each call opens its own connection to the display named by DISPLAY, so it never disturbs Qt's.
class X11WorkspaceWindows final : public WorkspaceWindows
{
public:
    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<QString> focusedWindowTitle(qint32 processIdentifier) override;
    bool activate(const RunningApplication &application) override;

    // The application behind a process: its executable (from /proc/<pid>/exe, else the command
    // name in /proc/<pid>/comm) names it. `windowClass` is the identifier, when the window has one.
    static RunningApplication applicationOfProcess(qint32 processIdentifier, std::optional<QString> windowClass,
                                                   const QString &procRoot = QStringLiteral("/proc"));
};
