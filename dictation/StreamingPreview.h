#pragma once

#include "async/TaskHandle.h"
#include "input/context/CopiedSelection.h"
#include "platform/RunningApplication.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class ASRStreamingPreviewHandle;
class RodaCoordinator;
class StreamingSession;

// The streaming recognition sessions of the dictations: one StreamingSession per session id. The
// running dictation's session is opened at its key-down, fed every captured chunk in order (the
// audio held while it connects first) and asked for its final at release. When the next recording
// starts, a released session is detached: it finishes on its own and keeps its final, error or
// heartbeat loss for its own dictation's resolution until that takes it or it expires; any other
// session is closed. Once its dictation takes nothing more from it (final taken, wait given up,
// batch recognition instead, dictation settled) a session is closed, so that the service never
// recognises a dictation twice. stop, sleep, an interruption and a sign-out end every session, and
// an opening that completes after its session was ended closes its socket at once. Every change a
// waiting resolution depends on is announced with streamingStateChanged().
class StreamingPreview
{
public:
    explicit StreamingPreview(RodaCoordinator &coordinator);
    ~StreamingPreview();

    // How long a detached session is kept for its dictation's resolution; longer than that waits.
    static constexpr double detachedSessionLifetime = 20.0;

    void startStreamingPreview(const QString &sessionID, const QString &requestID);
    // Sends "end" (sendEnd) or closes the running session. A session still connecting is finished
    // the moment it opens, after the audio held meanwhile; one whose held audio was cut is closed.
    void stopStreamingPreview(bool sendEnd, const QString &reason);
    // Leaves the running session (detached when released, closed otherwise).
    void abortStreamingPreview(const QString &reason);
    // Closes every session, running and detached, and forgets them.
    void endAllSessions(const QString &reason);
    // Sends a captured chunk to the running session (held while it connects).
    void forwardPCMChunk(const QByteArray &chunk);
    // A failed opening of the session: marks it failed, so that the processing falls back to the
    // batch recognition; for the running session the snapshot preview takes over.
    void handleStreamingPreviewFailure(StreamingSession &session, const QString &errorDescription);

    // The session of that id, running or detached; null when there is none (never opened, ended
    // or given up).
    StreamingSession *session(const QString &sessionID) const;
    // The running dictation's session, or null.
    StreamingSession *current() const { return m_current.get(); }
    // Whether the running session has an open socket.
    bool hasOpenSession() const;
    // Keeps a released session to finish on its own, until its final is taken or it expires.
    void keepDetached(std::shared_ptr<StreamingSession> session);

    // Closes the session's socket after a server error or a lost heartbeat; its marks stay.
    void dropSession(const QString &sessionID, const QString &reason);
    // A final arrived: a released session's socket is closed once the final is acknowledged.
    void finalReceived(const QString &sessionID);
    // The session's dictation takes nothing more from it: its final was taken, its wait gave up,
    // its recording goes to the batch recognition, or the dictation is settled. The session, when
    // released or detached, is closed and forgotten; its socket, open or still opening, sends
    // nothing more. A running recording's session is left alone.
    void closeSession(const QString &sessionID, const QString &reason);

private:
    struct Opening
    {
        QString sessionID;
        QString requestID;
        std::optional<RunningApplication> target;
        std::optional<QString> onboardingType;
        std::shared_ptr<CopiedSelection> copiedSelection;
    };

    static QCoro::Task<void> runOpening(QPointer<RodaCoordinator> coordinator, std::weak_ptr<StreamingSession> session,
                                        Opening opening);
    void openingSucceeded(const std::shared_ptr<StreamingSession> &session, const Opening &opening,
                          const std::shared_ptr<ASRStreamingPreviewHandle> &handle, const std::optional<QString> &selection);
    // Ends the running session: a released one is detached, any other is closed.
    void leaveCurrent(const QString &reason);
    void forgetDetached(const QString &sessionID, const QString &reason);
    void disableStreaming(const QString &sessionID);

    RodaCoordinator &m_coordinator;
    std::shared_ptr<StreamingSession> m_current;
    std::map<QString, std::shared_ptr<StreamingSession>> m_detached;
    async::TaskHandle<> m_routeSelection;
};
