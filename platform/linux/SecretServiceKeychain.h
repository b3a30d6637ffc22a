#pragma once

#include "platform/Keychain.h"
#include "platform/testing/InMemoryKeychain.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

namespace QKeychain {
class Job;
}

// The desktop's Secret Service through qtkeychain. qtkeychain works asynchronously; its jobs run
// on a worker thread of our own while the caller blocks, so that no caller's event loop is
// re-entered. Where no Secret Service answers, items are kept in memory for the process, with
// one warning; never in a plain-text file.
class SecretServiceKeychain final : public Keychain
{
public:
    SecretServiceKeychain();
    ~SecretServiceKeychain() override;

    ReadResult read(const QString &service, const QString &account) override;
    int update(const QString &service, const QString &account, const QByteArray &data) override;
    int add(const QString &service, const QString &account, const QByteArray &data) override;
    int remove(const QString &service, const QString &account) override;

private:
    struct JobResult
    {
        int status;
        QByteArray data;
    };

    JobResult runJob(std::function<QKeychain::Job *()> makeJob);
    ReadResult readStored(const QString &service, const QString &account);
    int write(const QString &service, const QString &account, const QByteArray &data);
    bool usesFallback();
    void switchToFallback(const QString &why);

    QThread m_worker;
    QObject *m_workerContext = nullptr;
    std::once_flag m_probed;
    std::atomic<bool> m_fallbackActive = false;
    InMemoryKeychain m_fallback;
    std::mutex m_writeMutex; // update and add are read-then-write
};
