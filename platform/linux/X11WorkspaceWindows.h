#pragma once

#include "platform/WorkspaceWindows.h"

struct _XDisplay;

// The desktop's windows read from the X server through the window manager's EWMH properties:
// _NET_ACTIVE_WINDOW for the front window, _NET_WM_PID for its process, WM_CLASS for the
// application's identifier, _NET_WM_NAME (or WM_NAME) for the title and /proc for the executable.
// It has a connection of its own to the display named by DISPLAY, so it never disturbs Qt's,
// opened at the first call and kept: a dictation asks several times, and opening a connection
// costs more than the questions. Main thread.
class X11WorkspaceWindows final : public WorkspaceWindows
{
public:
    X11WorkspaceWindows() = default;
    ~X11WorkspaceWindows() override;
    X11WorkspaceWindows(const X11WorkspaceWindows &) = delete;
    X11WorkspaceWindows &operator=(const X11WorkspaceWindows &) = delete;

    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<QString> focusedWindowTitle(qint32 processIdentifier) override;
    bool activate(const RunningApplication &application) override;

    // The application behind a process: its executable (from /proc/<pid>/exe, else the command
    // name in /proc/<pid>/comm) names it. `windowClass` is the identifier, when the window has one.
    static RunningApplication applicationOfProcess(qint32 processIdentifier, std::optional<QString> windowClass,
                                                   const QString &procRoot = QStringLiteral("/proc"));

private:
    // The kept connection, opened now when it is not yet; null when no X server could be reached.
    _XDisplay *display();

    _XDisplay *m_display = nullptr;
};
