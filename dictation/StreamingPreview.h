#pragma once

#include "async/TaskHandle.h"
#include "platform/RunningApplication.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class ASRStreamingPreviewHandle;
class RodaCoordinator;
class ScheduledWork;

// The streaming recognition session of a dictation: opened at the key-down, fed every captured
// chunk in order (the audio held while it connects first), asked for its final at release.
//
// Each start is a generation of its own: an opening, a callback or an error of an earlier start
// or of another session id never reaches the running one. A session whose recording was released
// keeps its own result when the next recording starts: it is detached (with the audio it still
// holds when it is connecting), finishes on its own and hands its final, error or heartbeat loss
// to the resolution waiting for that session; any other superseded session is cancelled. Every
// change a waiting resolution depends on is announced with streamingStateChanged().
class StreamingPreview
{
public:
    explicit StreamingPreview(RodaCoordinator &coordinator);
    ~StreamingPreview();

    // How long a detached session may take to bring its final before it is cancelled; longer
    // than the resolution waits.
    static constexpr double detachedSessionLifetime = 20.0;

    void startStreamingPreview(const QString &sessionID, const QString &requestID);
    // Sends "end" (sendEnd) or closes the session. A session still connecting is finished the
    // moment it opens, after the audio held meanwhile.
    void stopStreamingPreview(bool sendEnd, const QString &reason);
    void abortStreamingPreview(const QString &reason);
    // Sends a captured chunk to the open session, holds it while connecting, drops it otherwise.
    void forwardPCMChunk(const QByteArray &chunk);
    // A failed opening of the session: marks it failed, so that the processing falls back to the
    // batch recognition; for the running session the snapshot preview takes over.
    void handleStreamingPreviewFailure(const QString &sessionID, const QString &requestID, const QString &errorDescription);

    // Whether callbacks of the session still count: the running one, or a detached one.
    bool ownsSession(const QString &sessionID) const;
    // Closes the session (running or detached) after a server error or a lost heartbeat.
    void dropSession(const QString &sessionID, const QString &reason);
    // A detached session that brought its final is released.
    void finalReceived(const QString &sessionID);

private:
    struct Finish
    {
        bool sendEnd = true;
        QString reason;
    };
    // The session of the running start.
    struct Current
    {
        QString sessionID;
        QString requestID;
        quint64 generation = 0;
        bool connecting = false;
        std::optional<Finish> finish;
    };
    // A released dictation's session, left to finish after a newer start.
    struct Detached
    {
        QString requestID;
        std::shared_ptr<ASRStreamingPreviewHandle> handle; // none while connecting
        QList<QByteArray> heldAudio;
        Finish finish;
        std::unique_ptr<ScheduledWork> expiry;
    };
    struct Opening
    {
        QString sessionID;
        QString requestID;
        quint64 generation = 0;
        std::optional<RunningApplication> target;
        std::optional<QString> onboardingType;
    };

    static QCoro::Task<void> runOpening(QPointer<RodaCoordinator> coordinator, Opening opening);
    void openingSucceeded(const Opening &opening, const std::shared_ptr<ASRStreamingPreviewHandle> &handle,
                          const std::optional<QString> &selection);
    void openingFailed(const Opening &opening, const QString &errorDescription);
    void detachedSessionOpened(Detached &detached, const std::shared_ptr<ASRStreamingPreviewHandle> &handle);
    // Ends the running generation: a released session is detached, any other is cancelled.
    void leaveCurrent(const QString &reason);
    void detach(const Current &current);
    void forgetDetached(const QString &sessionID, const QString &reason);
    bool isCurrent(const QString &sessionID) const;
    void disableStreaming(const QString &sessionID);

    RodaCoordinator &m_coordinator;
    quint64 m_generation = 0;
    std::optional<Current> m_current;
    std::map<QString, Detached> m_detached;
    async::TaskHandle<> m_routeSelection;
};
