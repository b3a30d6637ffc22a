#pragma once

#include "platform/Keychain.h"

#include <QHash>

#include <mutex>

// A keychain that lives as long as the object: for tests, headless runs, and as the fallback
// where no Secret Service answers.
class InMemoryKeychain final : public Keychain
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
