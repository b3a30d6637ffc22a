#include "platform/linux/LinuxPermissionProbe.h"

#include "platform/linux/PulseAudioInputCheck.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QUuid>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

LinuxPermissionProbe::LinuxPermissionProbe(std::optional<QDBusConnection> sessionBus)
    : m_sessionBus(std::move(sessionBus))
    , m_accessibilityConnectionName(QStringLiteral("vendral-permission-probe-") + QUuid::createUuid().toString(QUuid::Id128))
{
}

LinuxPermissionProbe::~LinuxPermissionProbe()
{
    QDBusConnection::disconnectFromBus(m_accessibilityConnectionName);
}

bool LinuxPermissionProbe::accessibilityTrusted()
{
    return xServerOffersKeysAndSyntheticInput() && accessibilityBusAnswers();
}

bool LinuxPermissionProbe::xServerOffersKeysAndSyntheticInput()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    const bool xtest = XQueryExtension(display, "XTEST", &opcode, &event, &error);
    bool xinput2 = false;
    if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        int major = 2;
        int minor = 0;
        xinput2 = XIQueryVersion(display, &major, &minor) == Success && major >= 2;
    }
    XCloseDisplay(display);
    return xtest && xinput2;
}

bool LinuxPermissionProbe::accessibilityBusAnswers()
{
    const QDBusConnection sessionBus = m_sessionBus.value_or(QDBusConnection::sessionBus());
    if (!sessionBus.isConnected())
        return false;
    const QDBusMessage addressRequest = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = sessionBus.call(addressRequest, QDBus::Block, busAnswerLimit);
    if (!address.isValid() || address.value().isEmpty())
        return false;
    // The connection is kept while it works, so that asking again costs one round trip; the bus
    // may have moved since, so a dropped one is made afresh from the address just given.
    QDBusConnection accessibilityBus(m_accessibilityConnectionName);
    if (!accessibilityBus.isConnected()) {
        QDBusConnection::disconnectFromBus(m_accessibilityConnectionName);
        accessibilityBus = QDBusConnection::connectToBus(address.value(), m_accessibilityConnectionName);
        if (!accessibilityBus.isConnected())
            return false;
    }
    const QDBusMessage idRequest = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetId"));
    return QDBusReply<QString>(accessibilityBus.call(idRequest, QDBus::Block, busAnswerLimit)).isValid();
}

PermissionProbe::MicrophoneAuthorization LinuxPermissionProbe::microphoneAuthorization()
{
    return checkPulseAudioInput(microphoneCheckLimit);
}
