#include "update/AppUpdateDownloader.h"

#include "update/AppUpdateDownloadError.h"
#include "update/ReleaseFetch.h"
#include "update/ReleaseSignature.h"
#include "update/SerialWorker.h"

#include "core/Localization.h"

#include "async/Error.h"
#include "async/Sleep.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkReply>
#include <QPointer>

#include <sys/mman.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// The checks read the file, and let go of it, in pieces of this size; the checksum looks for a
// cancellation between two of them.
constexpr qsizetype pieceBytes = 4 * 1024 * 1024;

QString failureText(const ReleaseFetch::Outcome &outcome)
{
    if (outcome.error != QNetworkReply::NoError)
        return outcome.errorText;
    return QStringLiteral("HTTP %1").arg(outcome.status);
}

// What the two checks found out about a downloaded file. Both read every byte of it, so they run
// together, over one mapping of the file, on the download thread: on a large tarball they take long
// enough to freeze every window if the main thread ran them. A cancelled download's checks stop
// between two pieces of the checksum, before the signature's pass, and find nothing.
struct Verification
{
    bool readable = false;
    QString checksum; // lower-case hexadecimal SHA-256
    bool signatureMatches = false;
};

// Drops the pages of a file's mapping piece by piece before it is unmapped: unmapping a large file
// at once holds the process's memory map for tens of milliseconds, and the main thread waits for
// it whenever it grows or shrinks its heap meanwhile.
void letGoOfMapping(const QByteArray &mapped)
{
    char *start = const_cast<char *>(mapped.constData());
    for (qsizetype offset = 0; offset < mapped.size(); offset += pieceBytes)
        madvise(start + offset, size_t(std::min(pieceBytes, mapped.size() - offset)), MADV_DONTNEED);
}

Verification check(const QByteArray &content, const QByteArray &publicKey, const QByteArray &signature,
                   const async::CancellationToken &token)
{
    QCryptographicHash checksum(QCryptographicHash::Sha256);
    for (qsizetype offset = 0; offset < content.size(); offset += pieceBytes) {
        if (token.isCancelled())
            return {};
        checksum.addData(QByteArrayView(content).sliced(offset, std::min(pieceBytes, content.size() - offset)));
    }
    if (token.isCancelled())
        return {};
    return {true, QString::fromLatin1(checksum.result().toHex()), ReleaseSignature::verify(publicKey, content, signature)};
}

Verification verify(const QString &path, const QByteArray &publicKey, const QByteArray &signature,
                    const async::CancellationToken &token)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() == 0)
        return check(QByteArray(), publicKey, signature, token);
    const uchar *mapped = file.map(0, file.size()); // unmapped with the file
    if (!mapped)
        return {};
    const QByteArray content = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(file.size()));
    const Verification verification = check(content, publicKey, signature, token);
    letGoOfMapping(content);
    return verification;
}

// Removes the file on the download thread, after what runs there; at once when the thread is gone
// with its downloader, which removed the file itself.
QCoro::Task<void> removeOnDownloadThread(std::weak_ptr<SerialWorker> worker, QString path)
{
    std::function<bool()> removing = [path] { return QFile::remove(path); };
    const async::CancellationToken uncancelled;
    try {
        co_await SerialWorker::run(std::move(worker), std::move(removing), uncancelled);
    } catch (const async::CancelledError &) {
    }
}

} // namespace

// The transfer's latest figures, written by the download thread and shown by the main thread.
struct AppUpdateDownloader::TransferProgress
{
    std::mutex mutex;
    qint64 received = 0;
    qint64 total = 0;
    bool posted = false; // a call of showProgress() waits on the main thread

    // Whether a call must be posted for them.
    bool update(qint64 receivedNow, qint64 totalNow)
    {
        const std::lock_guard lock(mutex);
        received = receivedNow;
        total = totalNow;
        return !std::exchange(posted, true);
    }
};

AppUpdateDownloader::AppUpdateDownloader(QString folder, QByteArray trustedPublicKey, Sleep sleep, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_trustedPublicKey(std::move(trustedPublicKey))
    , m_sleep(std::move(sleep))
    , m_worker(std::make_shared<SerialWorker>())
{
    // Left by a kill or a crash during a download.
    QFile::remove(partPath());
}

AppUpdateDownloader::Sleep AppUpdateDownloader::defaultSleep()
{
    return [](std::chrono::milliseconds duration, async::CancellationToken token) {
        return async::sleepFor(duration, std::move(token));
    };
}

AppUpdateDownloader::~AppUpdateDownloader()
{
    // Aborts the transfer and stops the checks at their next piece; the download's coroutine
    // finds this object gone if it is ever resumed.
    if (m_cancellation)
        m_cancellation->cancel();
    // Drops the steps not yet begun and waits for the one under way, after which nothing touches
    // the file any more.
    m_worker.reset();
    QFile::remove(partPath());
}

QString AppUpdateDownloader::partPath() const
{
    return m_folder + QLatin1Char('/') + fileName + QStringLiteral(".part");
}

bool AppUpdateDownloader::isAllowedURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http")
        && (url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback());
}

void AppUpdateDownloader::setState(const State &state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(m_state);
}

void AppUpdateDownloader::showProgress()
{
    if (!m_progress || !m_cancellation || m_state.kind != State::Kind::Downloading)
        return;
    std::unique_lock lock(m_progress->mutex);
    const qint64 received = m_progress->received;
    const qint64 total = m_progress->total;
    m_progress->posted = false;
    lock.unlock();
    setState(State::downloading(total >= 1 ? double(received) / double(total) : 0));
}

void AppUpdateDownloader::cancelDownload()
{
    if (m_cancellation)
        m_cancellation->cancel();
    m_cancellation.reset();
    m_timeLimit.cancel();
    setState(State::idle());
    m_logger.info(QStringLiteral("下载已取消"));
}

void AppUpdateDownloader::fail(const QString &stateText)
{
    m_cancellation.reset();
    m_timeLimit.cancel();
    setState(State::failed(stateText));
}

void AppUpdateDownloader::failWriting(const QString &text)
{
    m_logger.error(QStringLiteral("写入文件失败: ") + text);
    fail(text);
    throw AppUpdateDownloadError::downloadFailed(text);
}

void AppUpdateDownloader::abandon(const QPointer<AppUpdateDownloader> &self, const async::CancellationToken &token,
                                  std::exception_ptr cancelled)
{
    if (self && token.reason() == async::CancellationReason::TimedOut) {
        const QString text = localizedString(QStringLiteral("app_update_download_timed_out"));
        self->m_logger.error(QStringLiteral("下载失败: ") + text);
        self->fail(text);
        throw AppUpdateDownloadError::downloadFailed(text);
    }
    std::rethrow_exception(cancelled ? cancelled : std::make_exception_ptr(async::CancelledError()));
}

QCoro::Task<QString> AppUpdateDownloader::download(QUrl url, std::optional<QString> expectedChecksum, QByteArray signature)
{
    if (m_state.kind == State::Kind::Downloading || m_state.kind == State::Kind::Verifying)
        throw AppUpdateDownloadError::downloadFailed(localizedString(QStringLiteral("app_update_download_in_progress")));
    if (!isAllowedURL(url)) {
        m_logger.error(QStringLiteral("下载地址不可用: ") + url.toString());
        setState(State::failed(localizedString(QStringLiteral("app_update_invalid_download_link"))));
        throw AppUpdateDownloadError::invalidURL();
    }
    m_cancellation = std::make_unique<async::CancellationSource>();
    m_timeLimit = async::TaskHandle<void>(
        [sleep = m_sleep, download = *m_cancellation](async::CancellationToken token) mutable -> QCoro::Task<void> {
            co_await sleep(downloadTimeLimit, token);
            download.cancel(async::CancellationReason::TimedOut);
        });
    setState(State::downloading(0));
    m_logger.info(QStringLiteral("开始下载更新: ") + url.toString());
    const std::weak_ptr<SerialWorker> worker = m_worker;
    const QString partPath = this->partPath();
    std::exception_ptr failure;
    try {
        co_return co_await transfer(std::move(url), std::move(expectedChecksum), std::move(signature), m_cancellation->token());
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever ended the download, its file is gone when the caller hears of it.
    co_await removeOnDownloadThread(worker, partPath);
    std::rethrow_exception(failure);
}

QCoro::Task<QString> AppUpdateDownloader::transfer(QUrl url, std::optional<QString> expectedChecksum, QByteArray signature,
                                                   async::CancellationToken token)
{
    const QString finalPath = m_folder + QLatin1Char('/') + fileName;
    const QString partPath = this->partPath();
    if (!QDir().mkpath(m_folder) || !QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        fail(localizedString(QStringLiteral("app_update_destination_not_set")));
        throw AppUpdateDownloadError::fileNotFound();
    }
    const QPointer<AppUpdateDownloader> self(this);
    m_progress = std::make_shared<TransferProgress>();
    // The job runs while this downloader lives: its destruction waits for the job.
    std::function<ReleaseFetch::Outcome()> fetching = [url, finalPath, partPath, token, progress = m_progress, this] {
        // The last download's tarball goes before a new one comes.
        QFile::remove(finalPath);
        return ReleaseFetch::fetch(url, partPath, token, [progress, this](qint64 received, qint64 total) {
            // Called by name: what a posted call captured would reach the main thread through Qt's
            // own locks, which ThreadSanitizer does not see.
            if (progress->update(received, total))
                QMetaObject::invokeMethod(this, "showProgress", Qt::QueuedConnection);
        });
    };
    const std::weak_ptr<SerialWorker> worker = m_worker;
    ReleaseFetch::Outcome fetched;
    std::exception_ptr cancelled;
    try {
        fetched = co_await SerialWorker::run(worker, std::move(fetching), token);
    } catch (...) {
        cancelled = std::current_exception();
    }
    if (cancelled || !self)
        abandon(self, token, cancelled);
    showProgress();
    m_progress.reset();
    // First: a failed write ended the transfer.
    if (fetched.fileFailure)
        failWriting(*fetched.fileFailure);
    if (fetched.error != QNetworkReply::NoError || !ReleaseFetch::isSuccessStatus(fetched.status)) {
        const QString text = failureText(fetched);
        m_logger.error(QStringLiteral("下载失败: ") + text);
        fail(text);
        throw AppUpdateDownloadError::downloadFailed(text);
    }
    if (!isAllowedURL(fetched.finalURL)) {
        m_logger.error(QStringLiteral("下载被转到不可用的地址: ") + fetched.finalURL.toString());
        fail(localizedString(QStringLiteral("app_update_invalid_download_link")));
        throw AppUpdateDownloadError::invalidURL();
    }

    setState(State::verifying());
    std::function<Verification()> verifying = [partPath, key = m_trustedPublicKey, signature, token] {
        return verify(partPath, key, signature, token);
    };
    Verification verification;
    try {
        verification = co_await SerialWorker::run(worker, std::move(verifying), token);
    } catch (...) {
        cancelled = std::current_exception();
    }
    if (cancelled || !self)
        abandon(self, token, cancelled);
    if (!verification.readable || !expectedChecksum || expectedChecksum->isEmpty()
        || expectedChecksum->toLower() != verification.checksum) {
        if (verification.readable)
            m_logger.error(
                QStringLiteral("校验失败: 期望 %1, 实际 %2").arg(expectedChecksum.value_or(QString()), verification.checksum));
        fail(localizedString(QStringLiteral("app_update_file_verification_failed_short")));
        throw AppUpdateDownloadError::checksumMismatch();
    }
    if (!verification.signatureMatches) {
        m_logger.error(QStringLiteral("签名校验失败: ") + url.toString());
        fail(localizedString(QStringLiteral("app_update_signature_verification_failed")));
        throw AppUpdateDownloadError::signatureMismatch();
    }
    if (!QFile::rename(partPath, finalPath)) {
        fail(localizedString(QStringLiteral("app_update_downloaded_file_not_found")));
        throw AppUpdateDownloadError::fileNotFound();
    }
    m_cancellation.reset();
    m_timeLimit.cancel();
    setState(State::idle());
    m_logger.info(QStringLiteral("下载完成: ") + finalPath);
    co_return finalPath;
}

#include "moc_AppUpdateDownloader.cpp"
