#pragma once

#include "platform/Keychain.h"

#include <QHash>

#include <mutex>

// Items kept in this object's memory only, gone when it is: what the Secret Service backend
// falls back to where no keyring answers, and the keychain of the fake backend and of tests.
class MemoryKeychain final : public Keychain
{
public:
    ReadResult read(const QString &service, const QString &account) override;
    int update(const QString &service, const QString &account, const QByteArray &data) override;
    int add(const QString &service, const QString &account, const QByteArray &data) override;
    int remove(const QString &service, const QString &account) override;

private:
    using Key = std::pair<QString, QString>;
    std::mutex m_mutex;
    QHash<Key, QByteArray> m_items;
};
