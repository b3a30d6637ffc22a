#pragma once

#include "platform/WorkspaceWindows.h"

#include <QHash>
#include <QList>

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

    // Records the activation; the application becomes frontmost when `activationMakesFrontmost`.
    bool activate(const RunningApplication &application) override
    {
        activations.append(application);
        if (activationMakesFrontmost)
            frontmost = application;
        return activationSucceeds;
    }

    std::optional<RunningApplication> frontmost;
    QList<RunningApplication> activations;
    bool activationSucceeds = true;
    bool activationMakesFrontmost = true;
    // The focused window's title per process; a process without an entry shows no window.
    QHash<qint32, QString> titles;
    int titleReads = 0;
};
