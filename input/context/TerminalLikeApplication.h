#pragma once

#include <QString>

// Whether an application is a terminal, where Ctrl+C interrupts the running program instead of
// copying: selected text is then never read by a synthetic copy, and paste needs Ctrl+Shift+V.
// `windowClass` is the window class that stands for the application's identifier; `name` is its
// display name. An application that is not there has both empty and is no terminal.
bool isTerminalLikeApplication(const QString &windowClass, const QString &name);
