#include "update/AppUpdateDownloader.h"

#include "update/AppUpdateDownloadError.h"
#include "update/ReleaseSignature.h"

#include "services/DeleteLater.h"
#include "services/NetworkSessionFactory.h"

#include "core/Localization.h"

#include "async/Error.h"
#include "async/ReplyWait.h"
#include "async/Sleep.h"
#include "async/ThreadWork.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {

constexpr int transferTimeoutMs = 60000;

bool isSuccessStatus(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

QString failureText(const QNetworkReply &reply)
{
    if (reply.error() != QNetworkReply::NoError)
        return reply.errorString();
    return QStringLiteral("HTTP %1").arg(reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
}

// What the two checks found out about a downloaded file. Both read every byte of it, so they run
// together, over one mapping of the file, on a thread of their own: on a large tarball they take
// long enough to freeze every window if the main thread ran them.
struct Verification
{
    bool readable = false;
    QString checksum; // lower-case hexadecimal SHA-256
    bool signatureMatches = false;
};

Verification verify(const QString &path, const QByteArray &publicKey, const QByteArray &signature)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray content;
    if (file.size() > 0) {
        const uchar *mapped = file.map(0, file.size()); // unmapped with the file
        if (!mapped)
            return {};
        content = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(file.size()));
    }
    return {true, QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()),
            ReleaseSignature::verify(publicKey, content, signature)};
}

} // namespace

AppUpdateDownloader::AppUpdateDownloader(QString folder, QByteArray trustedPublicKey, Sleep sleep, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_trustedPublicKey(std::move(trustedPublicKey))
    , m_sleep(std::move(sleep))
{
}

AppUpdateDownloader::Sleep AppUpdateDownloader::defaultSleep()
{
    return [](std::chrono::milliseconds duration, async::CancellationToken token) {
        return async::sleepFor(duration, std::move(token));
    };
}

AppUpdateDownloader::~AppUpdateDownloader()
{
    if (m_cancellation)
        m_cancellation->cancel();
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

void AppUpdateDownloader::cancelDownload()
{
    if (m_cancellation)
        m_cancellation->cancel();
    m_cancellation.reset();
    m_timeLimit.cancel();
    setState(State::idle());
    m_logger.info(QStringLiteral("下载已取消"));
}

void AppUpdateDownloader::fail(const QString &partPath, const QString &stateText)
{
    QFile::remove(partPath);
    m_cancellation.reset();
    m_timeLimit.cancel();
    setState(State::failed(stateText));
}

void AppUpdateDownloader::abandon(const QPointer<AppUpdateDownloader> &self, quint64 generation, const QString &partPath,
                                  const async::CancellationToken &token, std::exception_ptr cancelled)
{
    // A download started since then has cleared the same file name itself.
    if (!self || self->m_generation == generation)
        QFile::remove(partPath);
    if (self && token.reason() == async::CancellationReason::TimedOut) {
        const QString text = localizedString(QStringLiteral("app_update_download_timed_out"));
        self->m_logger.error(QStringLiteral("下载失败: ") + text);
        self->fail(partPath, text);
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
    co_return co_await transfer(std::move(url), std::move(expectedChecksum), std::move(signature), m_cancellation->token());
}

QCoro::Task<QString> AppUpdateDownloader::transfer(QUrl url, std::optional<QString> expectedChecksum, QByteArray signature,
                                                   async::CancellationToken token)
{
    const quint64 generation = ++m_generation;
    const QString partPath = m_folder + QLatin1Char('/') + fileName + QStringLiteral(".part");
    const QString finalPath = m_folder + QLatin1Char('/') + fileName;
    if (!QDir().mkpath(m_folder) || !QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        fail(partPath, localizedString(QStringLiteral("app_update_destination_not_set")));
        throw AppUpdateDownloadError::fileNotFound();
    }
    QFile::remove(partPath);
    QFile::remove(finalPath);
    auto file = std::make_shared<QFile>(partPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        fail(partPath, file->errorString());
        throw AppUpdateDownloadError::downloadFailed(file->errorString());
    }
    const auto manager = deletedLater(NetworkSessionFactory::createPinnedNetworkAccessManager(NetworkMode::proxy));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply *reply = manager->get(request); // deleted with the manager
    const auto keep = [reply, file] {
        if (isSuccessStatus(*reply))
            file->write(reply->readAll());
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, keep);
    const QPointer<AppUpdateDownloader> self(this);
    QObject::connect(reply, &QNetworkReply::downloadProgress, this, [self, token](qint64 received, qint64 total) {
        if (self && !token.isCancelled())
            self->setState(State::downloading(total >= 1 ? double(received) / double(total) : 0));
    });

    std::exception_ptr cancelled;
    try {
        co_await async::waitForReply(reply, token);
    } catch (...) {
        cancelled = std::current_exception();
    }
    if (cancelled || !self) {
        file->close();
        abandon(self, generation, partPath, token, cancelled);
    }
    keep();
    file->close();
    if (reply->error() != QNetworkReply::NoError || !isSuccessStatus(*reply)) {
        const QString text = failureText(*reply);
        m_logger.error(QStringLiteral("下载失败: ") + text);
        fail(partPath, text);
        throw AppUpdateDownloadError::downloadFailed(text);
    }
    if (!isAllowedURL(reply->url())) {
        m_logger.error(QStringLiteral("下载被转到不可用的地址: ") + reply->url().toString());
        fail(partPath, localizedString(QStringLiteral("app_update_invalid_download_link")));
        throw AppUpdateDownloadError::invalidURL();
    }
    if (file->error() != QFileDevice::NoError) {
        m_logger.error(QStringLiteral("写入文件失败: ") + file->errorString());
        fail(partPath, file->errorString());
        throw AppUpdateDownloadError::downloadFailed(file->errorString());
    }

    setState(State::verifying());
    std::function<Verification()> verifying = [partPath, key = m_trustedPublicKey, signature] {
        return verify(partPath, key, signature);
    };
    Verification verification;
    try {
        verification = co_await async::runOnOwnThread(std::move(verifying), token);
    } catch (...) {
        cancelled = std::current_exception();
    }
    if (cancelled || !self)
        abandon(self, generation, partPath, token, cancelled);
    if (!verification.readable || !expectedChecksum || expectedChecksum->isEmpty()
        || expectedChecksum->toLower() != verification.checksum) {
        if (verification.readable)
            m_logger.error(
                QStringLiteral("校验失败: 期望 %1, 实际 %2").arg(expectedChecksum.value_or(QString()), verification.checksum));
        fail(partPath, localizedString(QStringLiteral("app_update_file_verification_failed_short")));
        throw AppUpdateDownloadError::checksumMismatch();
    }
    if (!verification.signatureMatches) {
        m_logger.error(QStringLiteral("签名校验失败: ") + url.toString());
        fail(partPath, localizedString(QStringLiteral("app_update_signature_verification_failed")));
        throw AppUpdateDownloadError::signatureMismatch();
    }
    if (!QFile::rename(partPath, finalPath)) {
        fail(partPath, localizedString(QStringLiteral("app_update_downloaded_file_not_found")));
        throw AppUpdateDownloadError::fileNotFound();
    }
    m_cancellation.reset();
    m_timeLimit.cancel();
    setState(State::idle());
    m_logger.info(QStringLiteral("下载完成: ") + finalPath);
    co_return finalPath;
}

#include "moc_AppUpdateDownloader.cpp"
