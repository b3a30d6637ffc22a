#include "platform/linux/SecretServiceKeychain.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLoggingCategory>
#include <QThread>

#include <future>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcKeychain, "vendral.platform.keychain")

const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");
const QString keyringStayedLocked = QStringLiteral(
    "the keyring stayed locked (its prompt was cancelled or could not be shown, or access was denied)");

// qtkeychain files each item with the service as "server" and the account as "user".
QMap<QString, QString> itemAttributes(const QString &service, const QString &account)
{
    return {{QStringLiteral("server"), service}, {QStringLiteral("user"), account}};
}

bool secretServiceReachable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(secretServiceName))
        return true;
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(secretServiceName);
}

int statusFor(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return KeychainStatus::Success;
    case QKeychain::EntryNotFound:
        return KeychainStatus::ItemNotFound;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return KeychainStatus::AuthFailed;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return KeychainStatus::NotAvailable;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        break;
    }
    return -1;
}

QThread *jobThread = nullptr;

void stopJobThread()
{
    jobThread->quit();
    jobThread->wait();
    delete jobThread;
}

// qtkeychain runs the jobs of the whole process one at a time through one executor, which
// belongs to the thread where the first job started: once that thread ends, no later job
// starts. So every keychain uses the same worker thread, which ends with the application.
QObject *jobContext()
{
    static QObject *const context = [] {
        jobThread = new QThread;
        jobThread->setObjectName(QStringLiteral("SecretServiceKeychain"));
        auto *object = new QObject;
        object->moveToThread(jobThread);
        QObject::connect(jobThread, &QThread::finished, object, &QObject::deleteLater);
        jobThread->start();
        qAddPostRoutine(stopJobThread);
        return object;
    }();
    return context;
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(std::chrono::milliseconds answerLimit)
    : m_answerLimit(answerLimit)
    , m_locks(answerLimit)
{
}

bool SecretServiceKeychain::usesFallback()
{
    std::call_once(m_probed, [this] {
        if (!secretServiceReachable())
            switchToFallback(QStringLiteral("no Secret Service on the session bus"));
    });
    return m_fallbackActive;
}

void SecretServiceKeychain::switchToFallback(const QString &why)
{
    if (!m_fallbackActive.exchange(true))
        qCWarning(lcKeychain).noquote() << "Keeping keychain items in memory for this run:" << why;
}

SecretServiceKeychain::JobResult SecretServiceKeychain::runJob(std::function<QKeychain::Job *()> makeJob)
{
    // Shared with the job, which may end after the caller has stopped waiting.
    auto answer = std::make_shared<std::promise<JobResult>>();
    std::future<JobResult> answered = answer->get_future();
    QMetaObject::invokeMethod(jobContext(), [answer, makeJob = std::move(makeJob)] {
        QKeychain::Job *job = makeJob();
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, [answer](QKeychain::Job *finished) {
            QByteArray data;
            if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                data = reader->binaryData();
            answer->set_value({statusFor(finished->error()), data});
        });
        job->start();
    });
    if (answered.wait_for(m_answerLimit) == std::future_status::timeout) {
        switchToFallback(QStringLiteral("the Secret Service did not answer within %1 ms").arg(m_answerLimit.count()));
        return {KeychainStatus::NotAvailable, {}};
    }
    JobResult result = answered.get();
    if (result.status == KeychainStatus::NotAvailable)
        switchToFallback(QStringLiteral("the Secret Service did not serve the request"));
    else if (result.status == KeychainStatus::AuthFailed)
        switchToFallback(keyringStayedLocked);
    return result;
}

// The jobs are made on the worker thread, maybe after a caller that stopped waiting has
// returned: they capture copies.
Keychain::ReadResult SecretServiceKeychain::readStored(const QString &service, const QString &account)
{
    const JobResult result = runJob([service, account] {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(account);
        return job;
    });
    // A read whose prompt to unlock the item's keyring was cancelled, or could not be shown, ends
    // as one of no item; an add must not take it for that and write.
    if (result.status == KeychainStatus::ItemNotFound && m_locks.holdsLockedItem(itemAttributes(service, account))) {
        switchToFallback(keyringStayedLocked);
        return {KeychainStatus::NotAvailable, {}};
    }
    return {result.status, result.data};
}

int SecretServiceKeychain::write(const QString &service, const QString &account, const QByteArray &data)
{
    const int status = runJob([service, account, data] {
                           auto *job = new QKeychain::WritePasswordJob(service);
                           job->setKey(account);
                           job->setBinaryData(data);
                           return job;
                       }).status;
    // When the prompt to unlock the keyring, or to give a new one a password, was cancelled or
    // could not be shown, the write fails with an error about the keyring it could not use:
    // whether an open keyring is there now tells that apart from other failures.
    if (status != KeychainStatus::Success && !m_fallbackActive && m_locks.lacksOpenDefaultKeyring())
        switchToFallback(keyringStayedLocked);
    return status;
}

int SecretServiceKeychain::removeStored(const QString &service, const QString &account)
{
    return runJob([service, account] {
               auto *job = new QKeychain::DeletePasswordJob(service);
               job->setKey(account);
               return job;
           })
        .status;
}

int SecretServiceKeychain::updateStored(const QString &service, const QString &account, const QByteArray &data)
{
    const ReadResult existing = readStored(service, account);
    if (existing.status != KeychainStatus::Success)
        return existing.status;
    return write(service, account, data);
}

int SecretServiceKeychain::addStored(const QString &service, const QString &account, const QByteArray &data)
{
    const ReadResult existing = readStored(service, account);
    if (existing.status == KeychainStatus::Success)
        return KeychainStatus::DuplicateItem;
    if (existing.status != KeychainStatus::ItemNotFound)
        return existing.status;
    return write(service, account, data);
}

// Each operation asks the Secret Service unless the fallback is active, and goes to memory when
// the fallback is active or becomes so during the call. One call at a time asks: a caller that
// waited while another's prompt was up meets the user's answer rather than a prompt of its own.
template<typename Stored, typename Remembered>
auto SecretServiceKeychain::serve(Stored stored, Remembered remembered)
{
    if (!usesFallback()) {
        std::lock_guard lock(m_keyringMutex);
        if (!m_fallbackActive) {
            auto result = stored();
            if (!m_fallbackActive)
                return result;
        }
    }
    return remembered();
}

Keychain::ReadResult SecretServiceKeychain::read(const QString &service, const QString &account)
{
    return serve([&] { return readStored(service, account); }, [&] { return m_fallback.read(service, account); });
}

int SecretServiceKeychain::update(const QString &service, const QString &account, const QByteArray &data)
{
    return serve([&] { return updateStored(service, account, data); }, [&] { return m_fallback.update(service, account, data); });
}

int SecretServiceKeychain::add(const QString &service, const QString &account, const QByteArray &data)
{
    return serve([&] { return addStored(service, account, data); }, [&] { return m_fallback.add(service, account, data); });
}

int SecretServiceKeychain::remove(const QString &service, const QString &account)
{
    return serve([&] { return removeStored(service, account); }, [&] { return m_fallback.remove(service, account); });
}
