#include "platform/linux/LinuxPermissionProbe.h"

#include "platform/linux/PulseAudioInputCheck.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QUuid>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

LinuxPermissionProbe::LinuxPermissionProbe(std::optional<QDBusConnection> sessionBus, std::chrono::milliseconds recheckInterval)
    : m_sessionBus(std::move(sessionBus))
    , m_accessibilityConnectionName(QStringLiteral("vendral-permission-probe-") + QUuid::createUuid().toString(QUuid::Id128))
    , m_recheckInterval(recheckInterval)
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
    // A running server does not lose its extensions: once it has them, that is not asked again.
    if (m_xServerOffersKeys)
        return true;
    m_xServerOffersKeys = askXServerForKeysAndSyntheticInput();
    return m_xServerOffersKeys;
}

bool LinuxPermissionProbe::askXServerForKeysAndSyntheticInput()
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
    if (m_busAnswered) {
        if (!m_recheckRunning && m_sinceBusAnswer.elapsed() >= m_recheckInterval.count())
            recheckInBackground();
        return *m_busAnswered;
    }
    const QDBusConnection session = sessionBus();
    bool answers = false;
    if (session.isConnected()) {
        const QDBusReply<QString> address = session.call(addressRequest(), QDBus::Block, busAnswerLimit);
        if (address.isValid() && !address.value().isEmpty()) {
            const QDBusConnection accessibilityBus = accessibilityBusAt(address.value());
            answers = accessibilityBus.isConnected()
                && QDBusReply<QString>(accessibilityBus.call(idRequest(), QDBus::Block, busAnswerLimit)).isValid();
        }
    }
    keepAnswer(answers);
    return answers;
}

void LinuxPermissionProbe::recheckInBackground()
{
    const QDBusConnection session = sessionBus();
    if (!session.isConnected()) {
        keepAnswer(false);
        return;
    }
    m_recheckRunning = true;
    whenAnswered(session.asyncCall(addressRequest(), busAnswerLimit), [this](const QDBusPendingCall &call) {
        const QDBusPendingReply<QString> address = call;
        if (address.isError() || address.value().isEmpty())
            keepAnswer(false);
        else
            recheckAccessibilityBus(address.value());
    });
}

void LinuxPermissionProbe::recheckAccessibilityBus(const QString &address)
{
    const QDBusConnection accessibilityBus = accessibilityBusAt(address);
    if (!accessibilityBus.isConnected()) {
        keepAnswer(false);
        return;
    }
    whenAnswered(accessibilityBus.asyncCall(idRequest(), busAnswerLimit),
                 [this](const QDBusPendingCall &call) { keepAnswer(!call.isError()); });
}

void LinuxPermissionProbe::whenAnswered(const QDBusPendingCall &call, std::function<void(const QDBusPendingCall &)> then)
{
    auto *watcher = new QDBusPendingCallWatcher(call, &m_recheckContext);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_recheckContext,
                     [then = std::move(then)](QDBusPendingCallWatcher *answered) {
                         answered->deleteLater();
                         then(*answered);
                     });
}

void LinuxPermissionProbe::keepAnswer(bool answers)
{
    m_busAnswered = answers;
    m_sinceBusAnswer.start();
    m_recheckRunning = false;
}

QDBusConnection LinuxPermissionProbe::sessionBus() const
{
    return m_sessionBus.value_or(QDBusConnection::sessionBus());
}

QDBusMessage LinuxPermissionProbe::addressRequest()
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                          QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
}

QDBusConnection LinuxPermissionProbe::accessibilityBusAt(const QString &address) const
{
    // The connection is kept while it works, so that asking again costs one round trip; the bus
    // may have moved since, so a dropped one is made afresh from the address just given.
    QDBusConnection accessibilityBus(m_accessibilityConnectionName);
    if (accessibilityBus.isConnected())
        return accessibilityBus;
    QDBusConnection::disconnectFromBus(m_accessibilityConnectionName);
    return QDBusConnection::connectToBus(address, m_accessibilityConnectionName);
}

QDBusMessage LinuxPermissionProbe::idRequest()
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
}

PermissionProbe::MicrophoneAuthorization LinuxPermissionProbe::microphoneAuthorization()
{
    return checkPulseAudioInput(microphoneCheckLimit);
}
