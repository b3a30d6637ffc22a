#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Status codes of keychain operations. The values are those the application's errors carry
// and log, so they stay the same on every backend.
namespace KeychainStatus {
constexpr int Success = 0;
constexpr int NotAvailable = -25291;
constexpr int AuthFailed = -25293;
constexpr int DuplicateItem = -25299;
constexpr int ItemNotFound = -25300;
} // namespace KeychainStatus

// Generic-password items identified by a service and an account name. Calls block until the
// store has answered (for a bounded time: see each backend) and may come from any thread.
class Keychain
{
public:
    struct ReadResult
    {
        int status = KeychainStatus::ItemNotFound;
        QByteArray data; // meaningful when status is Success
    };

    virtual ~Keychain() = default;

    virtual ReadResult read(const QString &service, const QString &account) = 0;
    // Replaces the data of an existing item; ItemNotFound when there is none.
    virtual int update(const QString &service, const QString &account, const QByteArray &data) = 0;
    // Adds a new item; DuplicateItem when one exists.
    virtual int add(const QString &service, const QString &account, const QByteArray &data) = 0;
    virtual int remove(const QString &service, const QString &account) = 0;
};
