#pragma once

#include "platform/WorkspaceWindows.h"

#include <QHash>

// The desktop's windows as a test sets them.
class FakeWorkspaceWindows final : public WorkspaceWindows
{
public:
    std::optional<RunningApplication> frontmostApplication() override { return frontmost; }
    std::optional<QString> focusedWindowTitle(qint32 processIdentifier) override
    {
        ++titleReads;
        const auto found = titles.constFind(processIdentifier);
        return found == titles.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }

    std::optional<RunningApplication> frontmost;
    // The focused window's title per process; a process without an entry shows no window.
    QHash<qint32, QString> titles;
    int titleReads = 0;
};
