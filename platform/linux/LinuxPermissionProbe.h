#pragma once

#include "platform/PermissionProbe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// Accessibility counts as granted when the X server offers XTest (synthetic input) and XInput2
// (listening to keys) and the session's accessibility bus (AT-SPI, its address from org.a11y.Bus
// on the session bus) answers; the microphone when the sound server's default input can be opened.
// The first question waits for the buses' answers; later ones get the last answer at once and, when
// it is older than the recheck interval, ask the buses again in the background (the thread's event
// loop delivers their answers), so that a hanging bus never holds up the caller twice.
class LinuxPermissionProbe final : public PermissionProbe
{
public:
    // Each bus gets this long to answer before the accessibility bus counts as absent.
    static constexpr int busAnswerLimit = 1000; // milliseconds
    static constexpr std::chrono::milliseconds busRecheckInterval{1000};
    // The longest the microphone check waits for the sound server.
    static constexpr std::chrono::milliseconds microphoneCheckLimit{2000};

    // The accessibility bus is looked up on the given session bus, else on the session's own.
    explicit LinuxPermissionProbe(std::optional<QDBusConnection> sessionBus = std::nullopt,
                                  std::chrono::milliseconds recheckInterval = busRecheckInterval);
    ~LinuxPermissionProbe() override;

    bool accessibilityTrusted() override;
    MicrophoneAuthorization microphoneAuthorization() override;

private:
    bool xServerOffersKeysAndSyntheticInput();
    static bool askXServerForKeysAndSyntheticInput();
    bool accessibilityBusAnswers();
    QDBusConnection sessionBus() const;
    static QDBusMessage addressRequest();
    // The accessibility bus at `address`, connected, or a disconnected connection.
    QDBusConnection accessibilityBusAt(const QString &address) const;
    static QDBusMessage idRequest();
    void recheckInBackground();
    void recheckAccessibilityBus(const QString &address);
    // Calls `then` with the call once it is answered (or timed out), unless the probe has gone.
    void whenAnswered(const QDBusPendingCall &call, std::function<void(const QDBusPendingCall &)> then);
    void keepAnswer(bool answers);

    std::optional<QDBusConnection> m_sessionBus;
    QString m_accessibilityConnectionName;
    std::chrono::milliseconds m_recheckInterval;
    bool m_xServerOffersKeys = false;
    std::optional<bool> m_busAnswered;
    QElapsedTimer m_sinceBusAnswer;
    bool m_recheckRunning = false;
    // The background checks' answers come to it; they end with it.
    QObject m_recheckContext;
};
