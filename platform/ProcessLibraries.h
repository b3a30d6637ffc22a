#pragma once

#include <QStringList>

#include <optional>

// The shared libraries that another process has loaded, which tell what it is built on (its
// toolkit) and what it embeds (a terminal, an editor component), whatever it is called. A process
// may load more while it runs (a terminal panel opened later), so every call reads afresh. Main
// thread.
class ProcessLibraries
{
public:
    virtual ~ProcessLibraries() = default;

    // The file names ("libgtk-3.so.0.2406.32", "konsolepart.so") of the shared libraries the
    // process has mapped, each once, in no set order; absent when the process cannot be inspected
    // (it has ended, or belongs to another user).
    virtual std::optional<QStringList> mappedLibraries(qint32 processIdentifier) = 0;
};
