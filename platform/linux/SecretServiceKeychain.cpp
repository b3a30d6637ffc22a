#include "platform/linux/SecretServiceKeychain.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLoggingCategory>

#include <future>

namespace {

Q_LOGGING_CATEGORY(lcKeychain, "vendral.platform.keychain")

const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");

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

} // namespace

SecretServiceKeychain::SecretServiceKeychain()
{
    m_worker.setObjectName(QStringLiteral("SecretServiceKeychain"));
    m_workerContext = new QObject;
    m_workerContext->moveToThread(&m_worker);
    QObject::connect(&m_worker, &QThread::finished, m_workerContext, &QObject::deleteLater);
    m_worker.start();
}

SecretServiceKeychain::~SecretServiceKeychain()
{
    m_worker.quit();
    m_worker.wait();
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
    std::promise<JobResult> promise;
    QMetaObject::invokeMethod(m_workerContext, [&promise, &makeJob] {
        QKeychain::Job *job = makeJob();
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, [&promise](QKeychain::Job *finished) {
            QByteArray data;
            if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                data = reader->binaryData();
            promise.set_value({statusFor(finished->error()), data});
        });
        job->start();
    });
    JobResult result = promise.get_future().get();
    if (result.status == KeychainStatus::NotAvailable)
        switchToFallback(QStringLiteral("the Secret Service did not serve the request"));
    return result;
}

Keychain::ReadResult SecretServiceKeychain::readStored(const QString &service, const QString &account)
{
    const JobResult result = runJob([&] {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(account);
        return job;
    });
    return {result.status, result.data};
}

int SecretServiceKeychain::write(const QString &service, const QString &account, const QByteArray &data)
{
    return runJob([&] {
               auto *job = new QKeychain::WritePasswordJob(service);
               job->setKey(account);
               job->setBinaryData(data);
               return job;
           })
        .status;
}

Keychain::ReadResult SecretServiceKeychain::read(const QString &service, const QString &account)
{
    if (usesFallback())
        return m_fallback.read(service, account);
    const ReadResult result = readStored(service, account);
    return m_fallbackActive ? m_fallback.read(service, account) : result;
}

int SecretServiceKeychain::update(const QString &service, const QString &account, const QByteArray &data)
{
    if (usesFallback())
        return m_fallback.update(service, account, data);
    std::lock_guard lock(m_writeMutex);
    const ReadResult existing = readStored(service, account);
    if (m_fallbackActive)
        return m_fallback.update(service, account, data);
    if (existing.status != KeychainStatus::Success)
        return existing.status;
    return write(service, account, data);
}

int SecretServiceKeychain::add(const QString &service, const QString &account, const QByteArray &data)
{
    if (usesFallback())
        return m_fallback.add(service, account, data);
    std::lock_guard lock(m_writeMutex);
    const ReadResult existing = readStored(service, account);
    if (m_fallbackActive)
        return m_fallback.add(service, account, data);
    if (existing.status == KeychainStatus::Success)
        return KeychainStatus::DuplicateItem;
    if (existing.status != KeychainStatus::ItemNotFound)
        return existing.status;
    return write(service, account, data);
}

int SecretServiceKeychain::remove(const QString &service, const QString &account)
{
    if (usesFallback())
        return m_fallback.remove(service, account);
    const int status = runJob([&] {
                           auto *job = new QKeychain::DeletePasswordJob(service);
                           job->setKey(account);
                           return job;
                       }).status;
    return m_fallbackActive ? m_fallback.remove(service, account) : status;
}
