#pragma once

#include "async/Error.h"

#include <QString>

#include <optional>

class Keychain;

// A keychain failure with the store's status code (see KeychainStatus).
class KeychainError : public async::Error
{
public:
    explicit KeychainError(int status);
    int status() const { return code(); }
};

// Small secrets of the application as UTF-8 strings in the platform keychain, one item per key
// under one service name. Holds no state of its own; use from any thread.
class KeychainService
{
public:
    KeychainService(Keychain &keychain, QString service);

    const QString &service() const { return m_service; }

    // Absent when there is no item or its data is not UTF-8; throws KeychainError otherwise.
    std::optional<QString> read(const QString &key) const;
    // Updates the item, or adds it when there is none; throws KeychainError on failure.
    void save(const QString &value, const QString &key) const;
    // Deletes the item; a missing item or a failure is not reported.
    void remove(const QString &key) const;

private:
    Keychain &m_keychain;
    QString m_service;
};
