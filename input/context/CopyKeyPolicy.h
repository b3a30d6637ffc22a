#pragma once

#include "platform/RunningApplication.h"

#include <QString>

#include <optional>

class ProcessLibraries;

// Whether the copy key (Ctrl+Insert) may be posted into an application to read its selection. The
// key must change nothing there, not its text, not its mode, not what a program running in it
// reads, and copy only a selection shown now. The program can tell that only of an application
// built on a toolkit whose text fields take the key for a plain copy of the selection shown: Qt
// Widgets, GTK 3 or 4, or LibreOffice's own. Even there the key is refused
// - where the application hosts a terminal widget (VTE, Konsole's part, QTermWidget), which
//   passes the key as input to the program running in it;
// - where it hosts KDE's text editor component (Kate, KWrite, KDevelop), which copies the current
//   line when nothing is selected and has a vi input mode;
// - in applications known by window class or executable name (compared case-insensitively) to
//   take the key for more: modal editors, where Insert switches a mode; editors whose copy takes
//   a region that is no longer shown; editors that copy a line without a selection or embed
//   terminals.
// It is refused as well where no such toolkit is loaded (Java, Tk or Xt applications, say), and
// where the application's libraries cannot be read. Libraries are read at each call: a terminal
// panel may be opened at any time.
class CopyKeyPolicy
{
public:
    explicit CopyKeyPolicy(ProcessLibraries &libraries);

    // Absent when the key may be posted into the application; otherwise why not, one word for
    // the log ("hostsTerminal").
    std::optional<QString> refusal(const RunningApplication &application) const;

private:
    ProcessLibraries &m_libraries;
};
