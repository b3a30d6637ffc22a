#include "onboarding/HotkeyCaptureStatus.h"

#include "core/Localization.h"

std::optional<QString> HotkeyCaptureStatus::messageText() const
{
    switch (kind) {
    case Kind::idle:
    case Kind::listening:
        return std::nullopt;
    case Kind::errorEmpty:
        return localizedString(QStringLiteral("onboarding_quorvane_hotkey_error_empty"));
    case Kind::errorInvalid:
        return localizedString(QStringLiteral("onboarding_quorvane_hotkey_error_invalid"));
    case Kind::tooManyKeys:
        return localizedString(QStringLiteral("onboarding_quorvane_hotkey_error_too_many"));
    case Kind::errorReserved:
    case Kind::errorUnavailable:
        break;
    }
    return message;
}

bool HotkeyCaptureStatus::isError() const
{
    return kind != Kind::idle && kind != Kind::listening && kind != Kind::tooManyKeys;
}
