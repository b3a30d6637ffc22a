#include "input/context/FrontmostApplication.h"

#include "platform/RunningApplication.h"
#include "platform/WorkspaceWindows.h"

bool isFrontmostApplication(WorkspaceWindows &windows, const RunningApplication &application)
{
    // A window without a process (identifier 0) cannot be told apart from another one.
    if (application.processIdentifier == 0)
        return false;
    const std::optional<RunningApplication> frontmost = windows.frontmostApplication();
    return frontmost && frontmost->processIdentifier == application.processIdentifier;
}
