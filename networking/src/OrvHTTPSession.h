#pragma once

#include "OrvMultipartForm.h"
#include "OrvPendingCallback.h"
#include "orv/OrvHTTPResponse.h"
#include "orv/OrvProgress.h"
#include "orv/OrvRequestInterceptor.h"
#include "orv/OrvResponseMetrics.h"
#include "orv/OrvSessionConfiguration.h"
#include "orv/OrvURLRequest.h"

#include "async/CancellationToken.h"

#include <QBasicTimer>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace orv::detail {

class Attempt;

// How one request ended, as the HTTP client reports it.
struct ClientOutcome
{
    OrvURLRequest request; // as last sent
    std::optional<OrvHTTPResponse> response;
    QByteArray body;
    std::optional<OrvResponseMetrics> metrics;
    std::exception_ptr failure; // an OrvHTTPClientError, or what a retrier reported instead
    QUrl downloadedFile;
};

// What a request carries besides its URL request.
struct Transfer
{
    enum class Kind {
        Data,
        Upload,
        Download,
    };

    Kind kind = Kind::Data;
    std::function<MultipartBody()> makeForm; // upload: called for every attempt
    QString destinationPath;                 // download: where the file is moved
    OrvProgressHandler progress;
};

// One request of the session with its retries: the HTTP client's request object.
class HTTPTask
{
public:
    HTTPTask(OrvURLRequest request, Transfer transfer);

    const QUuid &id() const { return m_state.id; }
    // Aborts what is in flight and stops retrying; the outcome is ExplicitlyCancelled.
    void cancel();

private:
    friend class HTTPSession;
    friend class Attempt;

    OrvURLRequest m_request;
    Transfer m_transfer;
    OrvClientRequest m_state;
    bool m_cancelled = false;
    QPointer<QNetworkReply> m_reply;
};

class HTTPSession;

// The cancellation of what one call of a session awaits: the caller's token, or the session's
// finish, whichever comes first. Lives in the call's frame, on the main thread; made on a finished
// session, it is cancelled at once.
class CallCancellation
{
public:
    CallCancellation(HTTPSession &session, const async::CancellationToken &callers);
    ~CallCancellation();
    CallCancellation(const CallCancellation &) = delete;
    CallCancellation &operator=(const CallCancellation &) = delete;

    async::CancellationToken token() const { return m_source.token(); }

private:
    friend class HTTPSession;

    HTTPSession &m_session;
    async::CancellationSource m_source;
};

// The library's HTTP client over QNetworkAccessManager. Every attempt of a request is adapted by
// the session's request interceptor just before it leaves; a failed attempt is offered to the
// interceptor's retry decision. Lives on the main thread.
//
// finishAll() ends every session of the process on the main thread, before the application object
// goes: every call ends cancelled, whatever it awaits (a reply, an interceptor's decision, the
// delay before a retry), nothing is sent or retried any more, and each session's
// QNetworkAccessManager (with its replies, its connections and its thread) is destroyed there and
// then, so that nothing Qt queued for them runs when the event loop runs again. The calls it ended
// resume before it returns, once every session is finished, rather than from an event loop that
// may never run again: a call left suspended would hold what awaits it for good.
class HTTPSession : public QObject
{
    friend class Attempt;
    friend class CallCancellation;

public:
    HTTPSession(OrvSessionConfiguration configuration, std::shared_ptr<OrvRequestInterceptor> interceptor);
    ~HTTPSession() override;

    std::shared_ptr<HTTPTask> createTask(OrvURLRequest request, Transfer transfer);
    // Sends the task until it succeeds or is not retried. Cancelling the token cancels the task,
    // and ends at once what it awaits.
    QCoro::Task<ClientOutcome> run(std::shared_ptr<HTTPTask> task, async::CancellationToken token);

    static void finishAll();

private:
    // Hands the request to the interceptor; the result when it is known at once (no interceptor,
    // or the interceptor threw), otherwise nothing and `pending` receives it.
    std::optional<OrvAdaptResult> adapt(const OrvURLRequest &request,
                                        const std::shared_ptr<PendingCallback<OrvAdaptResult>> &pending);
    std::optional<OrvRetryDecision> retryDecision(const OrvClientRequest &state, const std::exception_ptr &failure,
                                                  const std::shared_ptr<PendingCallback<OrvRetryDecision>> &pending);

    // The attempts in flight whose time-out runs. One coarse timer of the session checks them all,
    // so that an attempt costs no timer registration of its own.
    void watch(Attempt *attempt);
    void unwatch(Attempt *attempt);
    void timerEvent(QTimerEvent *event) override;
    // What a finish ended, still to resume.
    struct Ended
    {
        QList<async::CancellationSource> calls;
        // The attempts in flight, whose resumption may have been posted before the finish and
        // outside any cancellation (by a time-out, a failed write).
        QList<QPointer<Attempt>> attempts;
    };
    // Cancels every call, ends what is in flight and deletes the network manager.
    Ended finish();

    OrvSessionConfiguration m_configuration;
    std::shared_ptr<OrvRequestInterceptor> m_interceptor;
    QNetworkAccessManager *m_manager;
    Attempt *m_watched = nullptr; // a list linked through the attempts
    QSet<Attempt *> m_inFlight;
    QSet<CallCancellation *> m_calls;
    bool m_finished = false;
    QBasicTimer m_timeoutTick;
};

} // namespace orv::detail
