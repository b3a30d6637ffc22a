#include "platform/linux/SecretServiceLocks.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

using Attributes = QMap<QString, QString>;

const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");

// The reply's arguments; none when the service answered with an error or not at all.
QVariantList ask(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments,
                 std::chrono::milliseconds answerLimit)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), path, interface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, int(answerLimit.count()));
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments() : QVariantList();
}

} // namespace

SecretServiceLocks::SecretServiceLocks(std::chrono::milliseconds answerLimit)
    : m_answerLimit(answerLimit)
{
    qDBusRegisterMetaType<Attributes>();
}

bool SecretServiceLocks::holdsLockedItem(const QMap<QString, QString> &attributes) const
{
    // The items found: those in unlocked keyrings, then those in locked ones.
    const QVariantList found = ask(servicePath, serviceInterface, QStringLiteral("SearchItems"),
                                   {QVariant::fromValue(attributes)}, m_answerLimit);
    return found.size() == 2 && !qdbus_cast<QList<QDBusObjectPath>>(found.at(1)).isEmpty();
}

bool SecretServiceLocks::lacksOpenDefaultKeyring() const
{
    const QVariantList alias = ask(servicePath, serviceInterface, QStringLiteral("ReadAlias"), {QStringLiteral("default")},
                                   m_answerLimit);
    if (alias.isEmpty())
        return false;
    const QString keyring = alias.first().value<QDBusObjectPath>().path();
    if (keyring == QLatin1String("/"))
        return true;
    const QVariantList locked = ask(keyring, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")},
                                    m_answerLimit);
    return !locked.isEmpty() && locked.first().value<QDBusVariant>().variant().toBool();
}
