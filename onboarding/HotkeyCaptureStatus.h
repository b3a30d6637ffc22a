#pragma once

#include <QString>

#include <optional>

// Where the onboarding's shortcut field stands. A reserved or unavailable combination carries its
// finished message.
struct HotkeyCaptureStatus
{
    enum class Kind {
        idle,
        listening,
        errorEmpty,
        errorInvalid,
        errorReserved,
        // The desktop refused to register the combination (another program holds it).
        errorUnavailable,
        tooManyKeys,
    };

    Kind kind = Kind::idle;
    QString message; // errorReserved and errorUnavailable only

    static HotkeyCaptureStatus idle() { return {}; }
    static HotkeyCaptureStatus listening() { return {Kind::listening, {}}; }
    static HotkeyCaptureStatus errorEmpty() { return {Kind::errorEmpty, {}}; }
    static HotkeyCaptureStatus errorInvalid() { return {Kind::errorInvalid, {}}; }
    static HotkeyCaptureStatus errorReserved(QString message) { return {Kind::errorReserved, std::move(message)}; }
    static HotkeyCaptureStatus errorUnavailable(QString message) { return {Kind::errorUnavailable, std::move(message)}; }
    static HotkeyCaptureStatus tooManyKeys() { return {Kind::tooManyKeys, {}}; }

    // The line shown above the field, resolved in the current language; none at rest and while
    // listening.
    std::optional<QString> messageText() const;
    // Drawn in the error colour (every message but the too-many-keys hint).
    bool isError() const;

    friend bool operator==(const HotkeyCaptureStatus &, const HotkeyCaptureStatus &) = default;
};
