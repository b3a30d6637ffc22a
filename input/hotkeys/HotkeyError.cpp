#include "input/hotkeys/HotkeyError.h"

HotkeyError HotkeyError::registrationFailed(qint32 status)
{
    return HotkeyError(Kind::RegistrationFailed, status);
}

HotkeyError::HotkeyError(Kind kind, qint32 status)
    : async::Error(QStringLiteral("HotkeyError"), int(status), QString())
    , m_kind(kind)
    , m_status(status)
{
}

HotkeyError::~HotkeyError() = default;
