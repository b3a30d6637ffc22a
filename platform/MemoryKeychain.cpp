#include "platform/MemoryKeychain.h"

Keychain::ReadResult MemoryKeychain::read(const QString &service, const QString &account)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_items.constFind({service, account});
    if (it == m_items.cend())
        return {KeychainStatus::ItemNotFound, {}};
    return {KeychainStatus::Success, *it};
}

int MemoryKeychain::update(const QString &service, const QString &account, const QByteArray &data)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_items.find({service, account});
    if (it == m_items.end())
        return KeychainStatus::ItemNotFound;
    *it = data;
    return KeychainStatus::Success;
}

int MemoryKeychain::add(const QString &service, const QString &account, const QByteArray &data)
{
    std::lock_guard lock(m_mutex);
    if (m_items.contains({service, account}))
        return KeychainStatus::DuplicateItem;
    m_items.insert({service, account}, data);
    return KeychainStatus::Success;
}

int MemoryKeychain::remove(const QString &service, const QString &account)
{
    std::lock_guard lock(m_mutex);
    return m_items.remove({service, account}) ? KeychainStatus::Success : KeychainStatus::ItemNotFound;
}
