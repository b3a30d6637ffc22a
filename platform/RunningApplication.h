#pragma once

#include <QString>

#include <optional>

// Another application of the desktop as the program sees it: the process behind a top-level
// window. On X11 the window's WM_CLASS class stands in for a bundle identifier and the name of the
// process's executable for the application's display name.
struct RunningApplication
{
    qint32 processIdentifier = 0;
    std::optional<QString> localizedName;
    std::optional<QString> bundleIdentifier;
    // The executable's full path, absent when the process cannot be inspected.
    std::optional<QString> executablePath;

    friend bool operator==(const RunningApplication &, const RunningApplication &) = default;
};
