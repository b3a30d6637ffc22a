#include "core/DeviceIdentifier.h"

#include "core/KeychainService.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QUuid>

namespace {

const QString deviceIdentifierKey = QStringLiteral("invite_device_identifier");

// Fixed for the application: the hash only has to differ from other programs' uses of the same
// machine id, so it is no secret.
const QByteArray machineIdHashKey = QByteArrayLiteral("com.kesto.agent/device-identifier");

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

std::optional<QString> platformUUID(const QString &machineIdPath)
{
    QFile file(machineIdPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray machineId = file.readAll().trimmed();
    if (machineId.isEmpty())
        return std::nullopt;
    const QByteArray digest = QMessageAuthenticationCode::hash(machineId, machineIdHashKey, QCryptographicHash::Sha256);
    return uuidText(QUuid::fromRfc4122(digest.left(16)));
}

std::optional<QString> platformUUID()
{
    if (auto id = platformUUID(QStringLiteral("/etc/machine-id")))
        return id;
    return platformUUID(QStringLiteral("/var/lib/dbus/machine-id"));
}

QString resolveDeviceIdentifier(const KeychainService &keychain)
{
    return resolveDeviceIdentifier(keychain, platformUUID());
}

QString resolveDeviceIdentifier(const KeychainService &keychain, const std::optional<QString> &machineUUID)
{
    try {
        if (std::optional<QString> stored = keychain.read(deviceIdentifierKey); stored && !stored->isEmpty())
            return *stored;
    } catch (const KeychainError &) {
        // A locked or unavailable keychain counts as no stored identifier.
    }
    const QString identifier = machineUUID.value_or(uuidText(QUuid::createUuid()));
    try {
        keychain.save(identifier, deviceIdentifierKey);
    } catch (const KeychainError &) {
        // The identifier is still usable for this run.
    }
    return identifier;
}
