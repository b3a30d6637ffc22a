#include "OrvHTTPSession.h"

#include "OrvMainThread.h"
#include "OrvPendingCallback.h"
#include "orv/OrvHTTPClientError.h"
#include "orv/OrvURLError.h"

#include "async/Error.h"
#include "async/Sleep.h"
#include "async/detail/ResumeLatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace orv::detail {

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

OrvURLError::Code urlErrorCode(QNetworkReply::NetworkError error)
{
    using Code = OrvURLError::Code;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return Code::CannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ProxyConnectionClosedError:
        return Code::NetworkConnectionLost;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return Code::CannotFindHost;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return Code::TimedOut;
    case QNetworkReply::OperationCanceledError:
        return Code::Cancelled;
    case QNetworkReply::SslHandshakeFailedError:
        return Code::SecureConnectionFailed;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return Code::NotConnectedToInternet;
    case QNetworkReply::TooManyRedirectsError:
        return Code::HTTPTooManyRedirects;
    case QNetworkReply::ProtocolUnknownError:
        return Code::UnsupportedURL;
    default:
        return Code::Unknown;
    }
}

// Network-layer, proxy and protocol errors; the others are the HTTP status a response carried.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return (error > 0 && error < 200) || (error >= 300 && error < 400);
}

std::exception_ptr transportFailure(OrvURLError::Code code, const QString &description)
{
    return std::make_exception_ptr(OrvHTTPClientError::sessionTaskFailed(std::make_exception_ptr(OrvURLError(code, description))));
}

QString mimeType(const QString &contentType)
{
    return contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

// The response's content type must match one that the Accept header names ("*/*", "type/*").
bool isAcceptable(const std::optional<QString> &accept, const OrvHTTPResponse &response, const QByteArray &body)
{
    if (!accept)
        return true;
    QString contentType;
    for (auto header = response.headers.cbegin(); header != response.headers.cend(); ++header) {
        if (header.key().compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0)
            contentType = mimeType(header.value());
    }
    if (contentType.isEmpty())
        return body.isEmpty();
    for (const QString &entry : accept->split(QLatin1Char(','))) {
        const QString accepted = mimeType(entry);
        if (accepted == QLatin1String("*/*") || accepted == contentType)
            return true;
        if (accepted.endsWith(QLatin1String("/*")) && contentType.startsWith(accepted.chopped(1)))
            return true;
    }
    return false;
}

QHash<QString, QString> headerFields(const QNetworkReply &reply)
{
    QHash<QString, QString> headers;
    const auto pairs = reply.rawHeaderPairs();
    headers.reserve(pairs.size());
    for (const auto &[name, value] : pairs)
        headers.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return headers;
}

// Moves the finished download into place. rename() replaces an existing file atomically, so a
// reader never sees a half-written file; across file systems the file is copied through a
// QSaveFile, which commits just as atomically.
std::exception_ptr moveDownload(QTemporaryFile &file, const QString &destination)
{
    file.flush();
    QDir().mkpath(QFileInfo(destination).absolutePath());
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(destination).constData()) == 0) {
        file.setAutoRemove(false);
        return nullptr;
    }
    QSaveFile target(destination);
    if (file.seek(0) && target.open(QIODevice::WriteOnly)) {
        while (!file.atEnd())
            target.write(file.read(1024 * 1024));
        if (target.commit())
            return nullptr;
    }
    const QString description = QStringLiteral("\"%1\" could not be written: %2").arg(destination, target.errorString());
    return std::make_exception_ptr(OrvHTTPClientError::downloadedFileMoveFailed(
        std::make_exception_ptr(async::Error(QStringLiteral("OrvHTTPClient"), 1, description))));
}

std::chrono::milliseconds toDuration(double seconds)
{
    // Past about 24 days a QTimer cannot wait; such delays are clamped there.
    constexpr double maxMilliseconds = 2'000'000'000.0;
    return std::chrono::milliseconds(qint64(std::min(seconds * 1000.0, maxMilliseconds)));
}

} // namespace

HTTPTask::HTTPTask(OrvURLRequest request, Transfer transfer)
    : m_request(std::move(request))
    , m_transfer(std::move(transfer))
{
    m_state.id = QUuid::createUuid();
}

void HTTPTask::cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

HTTPSession::HTTPSession(OrvSessionConfiguration configuration, std::shared_ptr<OrvRequestInterceptor> interceptor)
    : m_configuration(std::move(configuration))
    , m_interceptor(std::move(interceptor))
    , m_manager(new QNetworkAccessManager(this))
{
    if (m_configuration.proxy)
        m_manager->setProxy(*m_configuration.proxy);
    if (m_configuration.configureAccessManager)
        m_configuration.configureAccessManager(*m_manager);
}

HTTPSession::~HTTPSession() = default;

std::shared_ptr<HTTPTask> HTTPSession::createTask(OrvURLRequest request, Transfer transfer)
{
    return std::make_shared<HTTPTask>(std::move(request), std::move(transfer));
}

QCoro::Task<ClientOutcome> HTTPSession::run(std::shared_ptr<HTTPTask> task, async::CancellationToken token)
{
    const auto registration = token.onCancel([weakTask = std::weak_ptr<HTTPTask>(task)] {
        runOnMainThread([weakTask] {
            if (const auto cancelled = weakTask.lock())
                cancelled->cancel();
        });
    });
    for (;;) {
        ClientOutcome outcome;
        outcome.request = task->m_state.urlRequest.value_or(task->m_request);
        if (task->m_cancelled) {
            outcome.failure = std::make_exception_ptr(OrvHTTPClientError::explicitlyCancelled());
            co_return outcome;
        }
        OrvAdaptResult adapted = co_await adapt(task->m_request);
        if (!adapted.request) {
            outcome.failure = std::make_exception_ptr(OrvHTTPClientError::requestAdaptationFailed(adapted.error));
            co_return outcome;
        }
        OrvURLRequest request = std::move(*adapted.request);
        for (const auto &[name, value] : m_configuration.httpAdditionalHeaders) {
            if (!request.headers.contains(name))
                request.headers.update(name, value);
        }
        for (const auto &protocol : m_configuration.protocolClasses)
            protocol->willSend(request);
        task->m_state.urlRequest = request;

        outcome = co_await attempt(task, request);
        task->m_state.response = outcome.response;
        for (const auto &protocol : m_configuration.protocolClasses)
            protocol->didComplete(outcome.request, outcome.response, outcome.body, outcome.failure);
        if (!outcome.failure || task->m_cancelled)
            co_return outcome;

        const OrvRetryDecision decision = co_await retryDecision(task->m_state, outcome.failure);
        if (!decision.isRetry()) {
            if (decision.kind() == OrvRetryDecision::Kind::DoNotRetryWithError)
                outcome.failure = decision.error();
            co_return outcome;
        }
        if (decision.kind() == OrvRetryDecision::Kind::RetryWithDelay && decision.delay() > 0) {
            try {
                co_await async::sleepFor(toDuration(decision.delay()), token);
            } catch (const async::Error &) {
                // Cancelled while waiting: the next round reports the cancellation.
            }
        }
        ++task->m_state.retryCount;
    }
}

QCoro::Task<OrvAdaptResult> HTTPSession::adapt(OrvURLRequest request)
{
    if (!m_interceptor)
        co_return OrvAdaptResult::success(std::move(request));
    const std::shared_ptr<OrvRequestInterceptor> interceptor = m_interceptor;
    const auto pending = PendingCallback<OrvAdaptResult>::make();
    try {
        interceptor->adapt(std::move(request), pending->completion(pending));
    } catch (...) {
        co_return OrvAdaptResult::failure(std::current_exception());
    }
    co_await pending->wait();
    co_return pending->take();
}

QCoro::Task<OrvRetryDecision> HTTPSession::retryDecision(OrvClientRequest state, std::exception_ptr failure)
{
    if (!m_interceptor)
        co_return OrvRetryDecision::doNotRetry();
    const std::shared_ptr<OrvRequestInterceptor> interceptor = m_interceptor;
    const auto pending = PendingCallback<OrvRetryDecision>::make();
    try {
        interceptor->retry(state, failure, pending->completion(pending));
    } catch (...) {
        co_return OrvRetryDecision::doNotRetry();
    }
    co_await pending->wait();
    co_return pending->take();
}

QCoro::Task<ClientOutcome> HTTPSession::attempt(std::shared_ptr<HTTPTask> task, OrvURLRequest request)
{
    ClientOutcome outcome;
    outcome.request = request;
    const Transfer &transfer = task->m_transfer;

    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name.toUtf8(), value.toUtf8());

    std::unique_ptr<QIODevice> form;
    if (transfer.kind == Transfer::Kind::Upload) {
        try {
            MultipartBody body = transfer.makeForm();
            networkRequest.setRawHeader("Content-Type", body.contentType);
            form = std::move(body.device);
        } catch (...) {
            outcome.failure = std::current_exception();
            co_return outcome;
        }
    }
    std::unique_ptr<QTemporaryFile> file;
    if (transfer.kind == Transfer::Kind::Download) {
        file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("orv-download-XXXXXX")));
        if (!file->open()) {
            outcome.failure = transportFailure(OrvURLError::Code::Unknown, QStringLiteral("No temporary file for the download"));
            co_return outcome;
        }
    }

    QElapsedTimer clock;
    clock.start();
    const QByteArray method = request.method.rawValue();
    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        method == "HEAD" ? m_manager->head(networkRequest)
        : form           ? m_manager->sendCustomRequest(networkRequest, method, form.get())
                         : m_manager->sendCustomRequest(networkRequest, method, request.body));
    task->m_reply = reply.get();

    // Everything connected below dies with `context` when this attempt ends.
    QObject context;
    async::detail::ResumeLatch finished;
    bool timedOut = false;
    qint64 redirects = 0;
    QTimer timer;
    timer.setSingleShot(true);
    const auto restartTimer = [&timer, &request] {
        if (request.timeoutInterval > 0)
            timer.start(toDuration(request.timeoutInterval));
    };
    QObject::connect(&timer, &QTimer::timeout, &context, [&timedOut, &reply] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &context, [&finished, &timedOut, &task] {
        // An abort finishes the reply inside the aborting call; resume from the event loop then.
        timedOut || task->m_cancelled ? finished.openLater() : finished.open();
    });
    QObject::connect(reply.get(), &QNetworkReply::redirected, &context, [&redirects] { ++redirects; });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &context, [&restartTimer, &transfer](qint64 sent, qint64 total) {
        restartTimer();
        if (transfer.kind == Transfer::Kind::Upload && transfer.progress && total > 0)
            transfer.progress(OrvProgress{sent, total});
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &context, [&restartTimer, &transfer](qint64 received, qint64 total) {
        restartTimer();
        if (transfer.kind == Transfer::Kind::Download && transfer.progress)
            transfer.progress(OrvProgress{received, total});
    });
    if (file) {
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &context, [&file, &reply] { file->write(reply->readAll()); });
    }
    restartTimer();
    if (reply->isFinished())
        finished.open();
    co_await finished.wait();
    timer.stop();

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->isOpen()) {
        if (file)
            file->write(reply->readAll());
        else
            outcome.body = reply->readAll();
    }

    if (status.isValid())
        outcome.response = OrvHTTPResponse{reply->url(), status.toLongLong(), headerFields(*reply)};
    outcome.metrics = OrvResponseMetrics{double(clock.nsecsElapsed()) / 1e9, redirects, redirects + 1};

    if (task->m_cancelled)
        outcome.failure = std::make_exception_ptr(OrvHTTPClientError::explicitlyCancelled());
    else if (timedOut)
        outcome.failure = transportFailure(OrvURLError::Code::TimedOut, QStringLiteral("The request timed out."));
    else if (error != QNetworkReply::NoError && (!status.isValid() || isTransportError(error)))
        outcome.failure = transportFailure(urlErrorCode(error), reply->errorString());
    else if (outcome.response && (outcome.response->statusCode < 200 || outcome.response->statusCode > 299))
        outcome.failure = std::make_exception_ptr(OrvHTTPClientError::unacceptableStatusCode(outcome.response->statusCode));
    else if (outcome.response && !isAcceptable(request.headers.value(u"Accept"), *outcome.response, outcome.body))
        outcome.failure = std::make_exception_ptr(
            OrvHTTPClientError::unacceptableContentType(outcome.response->headers.value(QStringLiteral("Content-Type"))));
    else if (file)
        outcome.failure = moveDownload(*file, transfer.destinationPath);
    if (file && !outcome.failure)
        outcome.downloadedFile = QUrl::fromLocalFile(transfer.destinationPath);
    co_return outcome;
}

} // namespace orv::detail
