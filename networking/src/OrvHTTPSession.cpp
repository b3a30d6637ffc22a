#include "OrvHTTPSession.h"

#include "OrvDuration.h"
#include "OrvPendingCallback.h"
#include "OrvSessionDefaults.h"
#include "orv/OrvHTTPClientError.h"
#include "orv/OrvURLError.h"

#include "async/Error.h"
#include "async/Sleep.h"
#include "async/detail/ResumeLatch.h"

#include <QBasicTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

#include <sys/stat.h>

namespace orv::detail {

namespace {

// Every session of the process, for finishing them all at the end.
struct LiveSessions
{
    std::mutex lock;
    QSet<HTTPSession *> sessions;
};

LiveSessions &liveSessions()
{
    static LiveSessions live;
    return live;
}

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

// Whether the exchange itself failed. Qt turns a status of 400 and above into an error code of its
// own (404 into ContentNotFoundError); such an answer is judged by its status. Otherwise an error
// means a failed transfer whatever the status line said: a body that could not be decoded, a
// connection lost in the middle of the body.
bool transferFailed(QNetworkReply::NetworkError error, const QVariant &status)
{
    if (error == QNetworkReply::NoError)
        return false;
    return !status.isValid() || status.toInt() < 400 || error < QNetworkReply::ProxyConnectionRefusedError;
}

std::exception_ptr transportFailure(OrvURLError::Code code, const QString &description)
{
    return std::make_exception_ptr(
        OrvHTTPClientError::sessionTaskFailed(std::make_exception_ptr(OrvURLError(code, description))));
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

// The process's file-creation mask. Linux reports it in /proc; umask() can only read it by
// setting it, which races with files that other threads create meanwhile.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:"))
                return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
        }
    }
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Moves the finished download into place, with the permissions of any new file of the user
// rather than the private ones of the temporary file. rename() replaces an existing file
// atomically, so a reader never sees a half-written file; across file systems the file is
// copied through a QSaveFile, which commits just as atomically.
std::exception_ptr moveDownload(QTemporaryFile &file, const QString &destination)
{
    QDir().mkpath(QFileInfo(destination).absolutePath());
    // A file whose permissions cannot be widened stays private to the user, which loses nothing.
    const mode_t permissions = 0666 & ~currentUmask();
    fchmod(file.handle(), permissions);
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(destination).constData()) == 0) {
        file.setAutoRemove(false);
        return nullptr;
    }
    QSaveFile copy(destination);
    if (file.seek(0) && copy.open(QIODevice::WriteOnly)) {
        while (!file.atEnd())
            copy.write(file.read(1024 * 1024));
        if (copy.commit()) {
            chmod(QFile::encodeName(destination).constData(), permissions);
            return nullptr;
        }
    }
    const QString description = QStringLiteral("\"%1\" could not be written: %2").arg(destination, copy.errorString());
    return std::make_exception_ptr(OrvHTTPClientError::downloadedFileMoveFailed(
        std::make_exception_ptr(async::Error(QStringLiteral("OrvHTTPClient"), 1, description))));
}

// How often the time-outs of the attempts in flight are checked; a time-out ends up to this much
// after its limit.
constexpr std::chrono::milliseconds timeoutTick(50);

// Unique within the process, which is all a request's identifier needs; QUuid::createUuid()
// would read the system's entropy source, a system call per request.
QUuid requestID()
{
    QRandomGenerator *random = QRandomGenerator::global();
    const quint64 high = random->generate64();
    const quint64 low = random->generate64();
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort(high), uchar(low >> 56), uchar(low >> 48), uchar(low >> 40),
                 uchar(low >> 32), uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
}

// Sends with the verbs' own calls where they fit: a custom request carries an upload device even
// when its body is empty, which costs every call.
QNetworkReply *send(QNetworkAccessManager &manager, const QNetworkRequest &networkRequest, const OrvURLRequest &request,
                    QIODevice *form)
{
    const QByteArray &method = request.method.rawValue();
    if (form)
        return manager.sendCustomRequest(networkRequest, method, form);
    if (method == "GET" && request.body.isEmpty())
        return manager.get(networkRequest);
    if (method == "HEAD")
        return manager.head(networkRequest);
    if (method == "DELETE" && request.body.isEmpty())
        return manager.deleteResource(networkRequest);
    if (method == "POST")
        return manager.post(networkRequest, request.body);
    if (method == "PUT")
        return manager.put(networkRequest, request.body);
    return manager.sendCustomRequest(networkRequest, method, request.body);
}

// Qt decodes a body only in an encoding that it announced itself; the default announcement is
// left to it.
bool isLeftToQt(const QString &name, const QString &value)
{
    return name.compare(QLatin1String("Accept-Encoding"), Qt::CaseInsensitive) == 0
        && value == QLatin1String(defaultAcceptEncoding);
}

// Credentials belong to the origin they were sent to; Qt would carry them along a redirect to any
// other one. A request that carries them follows redirects within its origin only.
bool carriesCredentials(const OrvHTTPHeaders &headers)
{
    return headers.contains(u"Authorization") || headers.contains(u"Cookie");
}

} // namespace

// One send of a task: the reply in flight, its body or file, and what watches it (its end, its
// redirections, its progress, its time-out). What is connected to the reply dies with it.
class Attempt : public QObject
{
public:
    Attempt(HTTPSession *session, OrvURLRequest request, const Transfer &transfer, const bool *cancelled)
        : m_session(session)
        , m_request(std::move(request))
        , m_transfer(transfer)
        , m_cancelled(cancelled)
        , m_limit(toDuration(m_request.timeoutInterval.value_or(0.0)).count())
    {
    }

    ~Attempt() override
    {
        m_session->unwatch(this);
        m_session->m_inFlight.remove(this);
    }

    // Sends the request; false when it could not even be sent (the failure is set then).
    bool start(QNetworkAccessManager &manager)
    {
        QNetworkRequest networkRequest(m_request.url);
        for (const auto &[name, value] : m_request.headers) {
            if (!isLeftToQt(name, value))
                networkRequest.setRawHeader(name.toUtf8(), value.toUtf8());
        }
        if (carriesCredentials(m_request.headers))
            networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        if (m_transfer.kind == Transfer::Kind::Upload) {
            try {
                MultipartBody body = m_transfer.makeForm();
                networkRequest.setRawHeader("Content-Type", body.contentType);
                m_form = std::move(body.device);
            } catch (...) {
                m_failure = std::current_exception();
                return false;
            }
        }
        if (m_transfer.kind == Transfer::Kind::Download) {
            m_file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("orv-download-XXXXXX")));
            if (!m_file->open()) {
                m_failure = transportFailure(OrvURLError::Code::Unknown, QStringLiteral("No temporary file for the download"));
                return false;
            }
        }
        m_clock.start();
        m_reply.reset(send(manager, networkRequest, m_request, m_form.get()));
        m_session->m_inFlight.insert(this);
        watch();
        return true;
    }

    // Its session is finishing: the reply is aborted and deleted here, before the manager, which
    // is about to go. A reply that outlived the manager would still handle, once the event loop
    // runs again, the work that Qt queued for it between the threads, with the manager's internals
    // freed (a crash on the network thread when a body was on its way); deleting it drops that
    // work. The attempt ends cancelled.
    void abandon()
    {
        m_abandoned = true;
        m_session->unwatch(this);
        if (!m_reply)
            return;
        m_reply->abort();
        delete m_reply.release();
    }

    // Resumes the call whose end its session's finish found posted, within the finish: no event
    // loop may run after it.
    void resumeAbandoned() { m_finished.resumePostedNow(); }

    QNetworkReply *reply() const { return m_reply.get(); }
    async::detail::ResumeLatch::Awaiter finished() { return m_finished.wait(); }

    // What the finished reply delivered, validated.
    ClientOutcome outcome();

    // The time-out counts from the last sign of progress: a body growing, or an upload moving.
    // Silence is counted by the checks, each adding the time since the one before, but never more
    // than two ticks: when a check comes late (the process was not scheduled, the loop was busy),
    // the signs of progress that arrived meanwhile still wait in the queue behind it.
    void checkTimeout()
    {
        const qint64 received = m_reply->bytesAvailable();
        if (received != m_receivedAtLastCheck) {
            m_receivedAtLastCheck = received;
            m_silence = 0;
        }
        m_silence += std::min(m_sinceCheck.restart(), qint64(2 * timeoutTick.count()));
        if (m_silence < m_limit)
            return;
        m_session->unwatch(this);
        m_timedOut = true;
        m_reply->abort();
    }

    Attempt *previous = nullptr;
    Attempt *next = nullptr;

private:
    // A data request's answer stays in the reply until it ends, so the bytes available tell of its
    // progress; a body on its way out and a download need their progress signals. A large body
    // (a presigned upload) can take longer than the time-out to leave while the server stays silent.
    void watch()
    {
        QNetworkReply *reply = m_reply.get();
        connect(reply, &QNetworkReply::finished, this, [this] {
            // An abort finishes the reply inside the aborting call; resume from the event loop then.
            m_timedOut || m_writeFailed || *m_cancelled || m_abandoned ? m_finished.openLater() : m_finished.open();
        });
        connect(reply, &QNetworkReply::redirected, this, [this] { ++m_redirects; });
        if (m_form || !m_request.body.isEmpty()) {
            connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
                m_silence = 0;
                if (m_form && m_transfer.progress && total > 0)
                    m_transfer.progress(OrvProgress{sent, total});
            });
        }
        if (m_file) {
            connect(reply, &QNetworkReply::readyRead, this, [this] {
                m_silence = 0;
                if (!store(m_reply->readAll())) {
                    // The file takes no more (a full disk): stop fetching what cannot be kept.
                    m_session->unwatch(this);
                    m_reply->abort();
                }
            });
            connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
                if (m_transfer.progress)
                    m_transfer.progress(OrvProgress{received, total});
            });
        }
        m_sinceCheck.start();
        if (m_limit > 0)
            m_session->watch(this);
        if (reply->isFinished())
            m_finished.open();
    }

    // Appends to the download's file; false once a write has failed.
    bool store(const QByteArray &bytes)
    {
        if (!m_writeFailed && m_file->write(bytes) != bytes.size())
            m_writeFailed = true;
        return !m_writeFailed;
    }

    HTTPSession *m_session;
    OrvURLRequest m_request;
    const Transfer &m_transfer;
    const bool *m_cancelled;
    qint64 m_limit;
    std::unique_ptr<QIODevice> m_form;
    std::unique_ptr<QTemporaryFile> m_file;
    std::unique_ptr<QNetworkReply, DeleteLater> m_reply;
    std::exception_ptr m_failure;
    QElapsedTimer m_clock;
    async::detail::ResumeLatch m_finished;
    bool m_timedOut = false;
    bool m_writeFailed = false;
    bool m_abandoned = false;
    qint64 m_redirects = 0;
    qint64 m_receivedAtLastCheck = 0;
    qint64 m_silence = 0; // milliseconds, as the checks counted them
    QElapsedTimer m_sinceCheck;
};

ClientOutcome Attempt::outcome()
{
    ClientOutcome outcome;
    outcome.request = m_request;
    if (!m_reply) {
        // Never sent, or deleted with its finished session.
        outcome.failure = m_abandoned ? std::make_exception_ptr(OrvHTTPClientError::explicitlyCancelled()) : m_failure;
        return outcome;
    }
    QNetworkReply &reply = *m_reply;
    const QNetworkReply::NetworkError error = reply.error();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply.isOpen()) {
        if (m_file)
            store(reply.readAll());
        else
            outcome.body = reply.readAll();
    }
    if (m_file && !m_file->flush())
        m_writeFailed = true;
    if (status.isValid())
        outcome.response = OrvHTTPResponse{reply.url(), status.toLongLong(), headerFields(reply)};
    outcome.metrics = OrvResponseMetrics{double(m_clock.nsecsElapsed()) / 1e9, m_redirects, m_redirects + 1};

    if (*m_cancelled || m_abandoned)
        outcome.failure = std::make_exception_ptr(OrvHTTPClientError::explicitlyCancelled());
    else if (m_timedOut)
        outcome.failure = transportFailure(OrvURLError::Code::TimedOut, QStringLiteral("The request timed out."));
    else if (error == QNetworkReply::InsecureRedirectError && carriesCredentials(m_request.headers))
        outcome.failure = transportFailure(OrvURLError::Code::Unknown,
                                           QStringLiteral("A redirect to another origin was not followed: the request "
                                                          "carries credentials."));
    else if (m_writeFailed)
        outcome.failure = transportFailure(OrvURLError::Code::CannotWriteToFile,
                                           QStringLiteral("The download could not be written: %1").arg(m_file->errorString()));
    else if (transferFailed(error, status))
        outcome.failure = transportFailure(urlErrorCode(error), reply.errorString());
    else if (outcome.response && (outcome.response->statusCode < 200 || outcome.response->statusCode > 299))
        outcome.failure = std::make_exception_ptr(OrvHTTPClientError::unacceptableStatusCode(outcome.response->statusCode));
    else if (outcome.response && !isAcceptable(m_request.headers.value(u"Accept"), *outcome.response, outcome.body))
        outcome.failure = std::make_exception_ptr(
            OrvHTTPClientError::unacceptableContentType(outcome.response->headers.value(QStringLiteral("Content-Type"))));
    else if (m_file)
        outcome.failure = moveDownload(*m_file, m_transfer.destinationPath);
    if (m_file && !outcome.failure)
        outcome.downloadedFile = QUrl::fromLocalFile(m_transfer.destinationPath);
    return outcome;
}

HTTPTask::HTTPTask(OrvURLRequest request, Transfer transfer)
    : m_request(std::move(request))
    , m_transfer(std::move(transfer))
{
    m_state.id = requestID();
}

void HTTPTask::cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

CallCancellation::CallCancellation(HTTPSession &session, const async::CancellationToken &callers)
    : m_session(session)
    , m_source(callers)
{
    m_session.m_calls.insert(this);
    if (m_session.m_finished)
        m_source.cancel();
}

CallCancellation::~CallCancellation()
{
    m_session.m_calls.remove(this);
}

HTTPSession::HTTPSession(OrvSessionConfiguration configuration, std::shared_ptr<OrvRequestInterceptor> interceptor)
    : m_configuration(std::move(configuration))
    , m_interceptor(std::move(interceptor))
    , m_manager(m_configuration.makeAccessManager ? m_configuration.makeAccessManager(this).release()
                                                  : new QNetworkAccessManager(this))
{
    m_manager->setParent(this); // owned as a child, whatever the hook made of its parent
    if (m_configuration.proxy)
        m_manager->setProxy(*m_configuration.proxy);
    if (m_configuration.configureAccessManager)
        m_configuration.configureAccessManager(*m_manager);
    const std::lock_guard guard(liveSessions().lock);
    liveSessions().sessions.insert(this);
}

HTTPSession::~HTTPSession()
{
    const std::lock_guard guard(liveSessions().lock);
    liveSessions().sessions.remove(this);
}

void HTTPSession::finishAll()
{
    QSet<HTTPSession *> sessions;
    {
        const std::lock_guard guard(liveSessions().lock);
        sessions = liveSessions().sessions;
    }
    Ended ended;
    for (HTTPSession *session : std::as_const(sessions)) {
        Ended ofSession = session->finish();
        ended.calls += ofSession.calls;
        ended.attempts += ofSession.attempts;
    }
    // Only once every session is finished, so that the calls resumed can send nothing more. An
    // attempt may be gone by its turn: a call resumed before it can have ended it.
    for (async::CancellationSource &call : ended.calls)
        call.resumeCancelledNow();
    for (const QPointer<Attempt> &attempt : std::as_const(ended.attempts)) {
        if (attempt)
            attempt->resumeAbandoned();
    }
}

HTTPSession::Ended HTTPSession::finish()
{
    if (m_finished)
        return {};
    m_finished = true;
    Ended ended;
    for (CallCancellation *call : std::as_const(m_calls))
        ended.calls.append(call->m_source);
    // A cancelled wait resumes later, so no call ends while they are cancelled one by one.
    for (async::CancellationSource &call : ended.calls)
        call.cancel();
    const QSet<Attempt *> inFlight = m_inFlight;
    for (Attempt *attempt : inFlight) {
        attempt->abandon();
        ended.attempts.append(attempt);
    }
    m_timeoutTick.stop();
    delete std::exchange(m_manager, nullptr);
    return ended;
}

void HTTPSession::watch(Attempt *attempt)
{
    attempt->next = m_watched;
    if (m_watched)
        m_watched->previous = attempt;
    m_watched = attempt;
    if (!m_timeoutTick.isActive())
        m_timeoutTick.start(int(timeoutTick.count()), Qt::CoarseTimer, this);
}

void HTTPSession::unwatch(Attempt *attempt)
{
    if (attempt->previous)
        attempt->previous->next = attempt->next;
    else if (m_watched == attempt)
        m_watched = attempt->next;
    if (attempt->next)
        attempt->next->previous = attempt->previous;
    attempt->previous = nullptr;
    attempt->next = nullptr;
}

void HTTPSession::timerEvent(QTimerEvent *)
{
    // The timer stops at the first tick that finds nothing to watch, not after every request:
    // a session sending one request after another keeps it running.
    if (!m_watched) {
        m_timeoutTick.stop();
        return;
    }
    for (Attempt *attempt = m_watched; attempt;) {
        Attempt *following = attempt->next;
        attempt->checkTimeout();
        attempt = following;
    }
}

std::shared_ptr<HTTPTask> HTTPSession::createTask(OrvURLRequest request, Transfer transfer)
{
    return std::make_shared<HTTPTask>(std::move(request), std::move(transfer));
}

QCoro::Task<ClientOutcome> HTTPSession::run(std::shared_ptr<HTTPTask> task, async::CancellationToken token)
{
    const CallCancellation call(*this, token);
    const auto registration = call.token().onCancel([weakTask = std::weak_ptr<HTTPTask>(task)] {
        if (const auto cancelled = weakTask.lock())
            cancelled->cancel();
    });
    for (;;) {
        ClientOutcome outcome;
        outcome.request = task->m_state.urlRequest.value_or(task->m_request);
        std::optional<OrvAdaptResult> adapted;
        if (!task->m_cancelled) {
            const auto adapting = PendingCallback<OrvAdaptResult>::make();
            adapted = adapt(task->m_request, adapting);
            if (!adapted) {
                // Interceptors usually complete at once; then the latch is open and nothing waits.
                const auto stopWaiting = adapting->endWaitOnCancel(call.token());
                co_await adapting->wait();
                adapted = adapting->take();
            }
        }
        // Also when the interceptor completed after the cancellation: the request must not leave
        // then. Nothing leaves a finished session, whose finish cancelled every call.
        if (task->m_cancelled) {
            outcome.failure = std::make_exception_ptr(OrvHTTPClientError::explicitlyCancelled());
            co_return outcome;
        }
        if (!adapted->request) {
            outcome.failure = std::make_exception_ptr(OrvHTTPClientError::requestAdaptationFailed(adapted->error));
            co_return outcome;
        }
        OrvURLRequest request = std::move(*adapted->request);
        for (const auto &[name, value] : m_configuration.httpAdditionalHeaders) {
            if (!request.headers.contains(name))
                request.headers.update(name, value);
        }
        if (!request.timeoutInterval)
            request.timeoutInterval = m_configuration.timeoutIntervalForRequest;
        for (const auto &protocol : m_configuration.protocolClasses)
            protocol->willSend(request);
        task->m_state.urlRequest = request;

        Attempt attempt(this, request, task->m_transfer, &task->m_cancelled);
        if (attempt.start(*m_manager)) {
            task->m_reply = attempt.reply();
            co_await attempt.finished();
        }
        outcome = attempt.outcome();
        task->m_state.response = outcome.response;
        for (const auto &protocol : m_configuration.protocolClasses)
            protocol->didComplete(outcome.request, outcome.response, outcome.body, outcome.failure);
        if (!outcome.failure || task->m_cancelled)
            co_return outcome;

        const auto deciding = PendingCallback<OrvRetryDecision>::make();
        std::optional<OrvRetryDecision> decided = retryDecision(task->m_state, outcome.failure, deciding);
        if (!decided) {
            const auto stopWaiting = deciding->endWaitOnCancel(call.token());
            co_await deciding->wait();
            decided = deciding->take();
        }
        if (task->m_cancelled) {
            outcome.failure = std::make_exception_ptr(OrvHTTPClientError::explicitlyCancelled());
            co_return outcome;
        }
        const OrvRetryDecision decision = std::move(*decided);
        if (!decision.isRetry()) {
            if (decision.kind() == OrvRetryDecision::Kind::DoNotRetryWithError)
                outcome.failure = decision.error();
            co_return outcome;
        }
        if (decision.kind() == OrvRetryDecision::Kind::RetryWithDelay && decision.delay() > 0) {
            try {
                co_await async::sleepFor(toDuration(decision.delay()), call.token());
            } catch (const async::Error &) {
                // Cancelled while waiting: the next round reports the cancellation.
            }
        }
        ++task->m_state.retryCount;
    }
}

std::optional<OrvAdaptResult> HTTPSession::adapt(const OrvURLRequest &request,
                                                 const std::shared_ptr<PendingCallback<OrvAdaptResult>> &pending)
{
    if (!m_interceptor)
        return OrvAdaptResult::success(request);
    try {
        m_interceptor->adapt(request, pending->completion(pending));
    } catch (...) {
        return OrvAdaptResult::failure(std::current_exception());
    }
    return std::nullopt;
}

std::optional<OrvRetryDecision> HTTPSession::retryDecision(const OrvClientRequest &state, const std::exception_ptr &failure,
                                                           const std::shared_ptr<PendingCallback<OrvRetryDecision>> &pending)
{
    if (!m_interceptor)
        return OrvRetryDecision::doNotRetry();
    try {
        m_interceptor->retry(state, failure, pending->completion(pending));
    } catch (...) {
        return OrvRetryDecision::doNotRetry();
    }
    return std::nullopt;
}

} // namespace orv::detail
