#include "core/KeychainService.h"

#include "platform/Keychain.h"

#include <QStringDecoder>

KeychainError::KeychainError(int status)
    : async::Error(QStringLiteral("KeychainError"), status, QStringLiteral("Keychain status %1").arg(status))
{
}

KeychainService::KeychainService(Keychain &keychain, QString service)
    : m_keychain(keychain)
    , m_service(std::move(service))
{
}

std::optional<QString> KeychainService::read(const QString &key) const
{
    const Keychain::ReadResult result = m_keychain.read(m_service, key);
    if (result.status == KeychainStatus::ItemNotFound)
        return std::nullopt;
    if (result.status != KeychainStatus::Success)
        throw KeychainError(result.status);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(result.data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void KeychainService::save(const QString &value, const QString &key) const
{
    const QByteArray data = value.toUtf8();
    int status = m_keychain.update(m_service, key, data);
    if (status == KeychainStatus::ItemNotFound)
        status = m_keychain.add(m_service, key, data);
    if (status != KeychainStatus::Success)
        throw KeychainError(status);
}

void KeychainService::remove(const QString &key) const
{
    m_keychain.remove(m_service, key);
}
