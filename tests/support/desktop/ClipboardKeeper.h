#pragma once

#include <QProcess>
#include <QStringList>

// A clipboard manager or owner on the X server (vendral_clipboard_keeper), started with the
// program's options: it refills the emptied clipboard, takes every new content over, or owns the
// clipboard with a text or a picture of its own. It says "ready" once it watches the clipboard; it
// ends when destroyed.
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
    // How many times it answered another application's request for its own content, as far as
    // its lines have been read.
    int answers() const { return m_answers; }
    qint32 processIdentifier() const { return qint32(m_process.processId()); }
    // Owns the clipboard again with its own text or picture, as the user copying it anew, and
    // waits until it has.
    [[nodiscard]] bool ownAgain();
    // Stops the program, as a program that hangs: it answers nobody until it is resumed.
    void stop();
    void resume();

private:
    void readLines();

    QProcess m_process;
    bool m_ready = false;
    bool m_stopped = false;
    int m_takeOvers = 0;
    int m_answers = 0;
    int m_ownings = 0;
};
