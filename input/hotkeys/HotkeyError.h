#pragma once

#include "async/Error.h"

// A shortcut that could not be registered, with the keyboard's status. It carries no text of its
// own: each caller says in its own words that the shortcut is unavailable.
class HotkeyError : public async::Error
{
public:
    enum class Kind {
        RegistrationFailed,
    };

    static HotkeyError registrationFailed(qint32 status);
    ~HotkeyError() override;

    Kind kind() const { return m_kind; }
    qint32 status() const { return m_status; }

private:
    HotkeyError(Kind kind, qint32 status);

    Kind m_kind;
    qint32 m_status;
};
