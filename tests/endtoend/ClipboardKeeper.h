#pragma once

#include <QProcess>
#include <QStringList>

// A clipboard manager on the X server (vendral_clipboard_keeper), started with the program's
// options: it refills the emptied clipboard, takes every new content over, or both. It says
// "ready" once it watches the clipboard; it ends when destroyed.
class ClipboardKeeper
{
public:
    explicit ClipboardKeeper(const QStringList &arguments);
    ~ClipboardKeeper();
    ClipboardKeeper(const ClipboardKeeper &) = delete;
    ClipboardKeeper &operator=(const ClipboardKeeper &) = delete;

    [[nodiscard]] bool waitUntilWatching();
    // How many times it took another application's content over, as far as its lines have been
    // read.
    int takeOvers() const { return m_takeOvers; }

private:
    void readLines();

    QProcess m_process;
    bool m_ready = false;
    int m_takeOvers = 0;
};
