#pragma once

#include "platform/Keychain.h"
#include "platform/MemoryKeychain.h"
#include "platform/linux/SecretServiceLocks.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

namespace QKeychain {
class Job;
}

// The desktop's Secret Service through qtkeychain. qtkeychain works asynchronously; its jobs run
// on a worker thread of our own, shared by every instance, while the caller blocks, so that no
// caller's event loop is re-entered. Items are kept in memory for the rest of the run, with one
// warning and never in a plain-text file, where no Secret Service answers (none on the session
// bus, or one that has not answered a call within `answerLimit`) and where its keyring stays
// locked: the user cancelled its prompt (to unlock it, or to give a new keyring a password), no
// prompt could be shown, or access was denied. That is the user's answer for the run: nothing
// asks again, and the keyring keeps what it held.
class SecretServiceKeychain final : public Keychain
{
public:
    // Long enough for the user to answer the keyring's unlock prompt.
    static constexpr std::chrono::milliseconds defaultAnswerLimit = std::chrono::seconds(30);

    explicit SecretServiceKeychain(std::chrono::milliseconds answerLimit = defaultAnswerLimit);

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

    template<typename Stored, typename Remembered>
    auto serve(Stored stored, Remembered remembered);
    JobResult runJob(std::function<QKeychain::Job *()> makeJob);
    ReadResult readStored(const QString &service, const QString &account);
    int updateStored(const QString &service, const QString &account, const QByteArray &data);
    int addStored(const QString &service, const QString &account, const QByteArray &data);
    int removeStored(const QString &service, const QString &account);
    int write(const QString &service, const QString &account, const QByteArray &data);
    bool usesFallback();
    void switchToFallback(const QString &why);

    const std::chrono::milliseconds m_answerLimit;
    const SecretServiceLocks m_locks;
    std::once_flag m_probed;
    std::atomic<bool> m_fallbackActive = false;
    MemoryKeychain m_fallback;
    std::mutex m_keyringMutex; // one call at a time asks the keyring (see serve)
};
