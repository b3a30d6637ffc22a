#pragma once

#include "platform/PermissionProbe.h"

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <optional>

// Accessibility counts as granted when the X server offers XTest (synthetic input) and XInput2
// (listening to keys) and the session's accessibility bus (AT-SPI, its address from org.a11y.Bus
// on the session bus) answers; the microphone when the sound server's default input can be opened.
class LinuxPermissionProbe final : public PermissionProbe
{
public:
    // Each bus gets this long to answer before the accessibility bus counts as absent.
    static constexpr int busAnswerLimit = 1000; // milliseconds
    // The longest the microphone check waits for the sound server.
    static constexpr std::chrono::milliseconds microphoneCheckLimit{2000};

    // The accessibility bus is looked up on the given session bus, else on the session's own.
    explicit LinuxPermissionProbe(std::optional<QDBusConnection> sessionBus = std::nullopt);
    ~LinuxPermissionProbe() override;

    bool accessibilityTrusted() override;
    MicrophoneAuthorization microphoneAuthorization() override;

private:
    static bool xServerOffersKeysAndSyntheticInput();
    bool accessibilityBusAnswers();

    std::optional<QDBusConnection> m_sessionBus;
    QString m_accessibilityConnectionName;
};
