#pragma once

#include "platform/RunningApplication.h"

#include <QString>

#include <optional>

// The desktop's top-level windows: which application is in front and what its window is called.
// Every call reads the desktop afresh; call it on the main thread.
class WorkspaceWindows
{
public:
    virtual ~WorkspaceWindows() = default;

    // The application of the active window; absent when no window is active or the desktop
    // cannot be reached.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // The title of the process's focused window: its active window, else its topmost one. Absent
    // when the process shows no window or the window has no title.
    virtual std::optional<QString> focusedWindowTitle(qint32 processIdentifier) = 0;
    // Brings the application's focused window to the front whatever other application is active;
    // false when it shows no window or the desktop cannot be reached. The window manager may
    // still refuse: callers that depend on it wait until the application is frontmost.
    virtual bool activate(const RunningApplication &application) = 0;
};
