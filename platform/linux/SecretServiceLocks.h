#pragma once

#include <QMap>
#include <QString>

#include <chrono>

// What the desktop's Secret Service keeps locked, asked over the session bus without prompting
// anyone. Each question waits at most `answerLimit` and is answered "no" when the service does
// not tell.
class SecretServiceLocks
{
public:
    explicit SecretServiceLocks(std::chrono::milliseconds answerLimit);

    // Whether a keyring that is locked holds an item with all of these attributes.
    bool holdsLockedItem(const QMap<QString, QString> &attributes) const;
    // Whether there is no unlocked keyring for new items: none is the default one, or that one is
    // locked.
    bool lacksOpenDefaultKeyring() const;

private:
    const std::chrono::milliseconds m_answerLimit;
};
