#pragma once

#include <QList>
#include <QProcess>
#include <QString>

#include <functional>

struct _XDisplay;

// The person in front of the keyring's prompts. The session bus starts the keyring's prompter
// (gcr-prompter) on an X server of this object's own, so that its windows and its hold on the
// keyboard meet no other test; there this person answers each prompt with the keyboard, through
// XTest, as the user would.
class KeyringUser
{
public:
    // Keys as X keysyms, pressed and released one after another.
    using Keys = QList<unsigned long>;
    static Keys cancel();
    static Keys unlockWith(const QByteArray &password);

    KeyringUser();
    ~KeyringUser();
    KeyringUser(const KeyringUser &) = delete;
    KeyringUser &operator=(const KeyringUser &) = delete;

    // Empty once the X server runs and the session bus starts the prompter there.
    QString startError() const { return m_startError; }

    // Runs `work` (calls that block while a prompt waits) on a thread of its own and answers every
    // prompt shown meanwhile with `answer`: the number of prompts answered.
    int answerPromptsDuring(const std::function<void()> &work, const Keys &answer);

private:
    bool startServer();
    bool pointPrompterHere();
    unsigned long shownPrompt();
    bool isShown(unsigned long window);
    void type(unsigned long window, const Keys &keys);

    QProcess m_server;
    QString m_displayName;
    _XDisplay *m_display = nullptr;
    QString m_startError;
};
