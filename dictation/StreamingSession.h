#pragma once

#include "async/TaskHandle.h"
#include "dictation/PendingPCMBuffer.h"
#include "dictation/StreamingFinalResult.h"
#include "speech/ASRStreamingServerError.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class ASRStreamingPreviewHandle;
class ScheduledWork;

// One streaming recognition session of one dictation and everything known about it: its socket,
// the audio held while the socket opens, the end it was asked for, its final and its health marks.
// The streaming stage holds the running session and the released ones that finish on their own;
// everyone else asks it for a session by its id, so nothing of one session reaches another.
// Main thread only. Times are seconds on the coordinator's clock.
class StreamingSession
{
public:
    struct Finish
    {
        bool sendEnd = true;
        QString reason;
    };

    StreamingSession(QString sessionID, QString requestID);
    ~StreamingSession();

    StreamingSession(const StreamingSession &) = delete;
    StreamingSession &operator=(const StreamingSession &) = delete;

    const QString &sessionID() const { return m_sessionID; }
    const QString &requestID() const { return m_requestID; }

    // The socket is being opened; audio is held meanwhile.
    bool isConnecting() const { return m_connecting; }
    void setConnecting(bool connecting) { m_connecting = connecting; }
    // Closed for good (stop, sleep, sign-out, a newer dictation that did not keep it, an error):
    // an opening that completes later closes its socket at once.
    bool isClosed() const { return m_closed; }
    // Released with "end": its final still counts for its dictation.
    bool isReleased() const { return m_finish && m_finish->sendEnd; }
    // Whether its dictation may still need it: released, not closed, and its final not yet taken.
    bool isAwaited() const { return isReleased() && !m_closed && !(completed && !finalResult); }
    const std::shared_ptr<ASRStreamingPreviewHandle> &handle() const { return m_handle; }

    // The socket opened: the held audio goes out first, then the end asked for meanwhile.
    // Returns how many held chunks were sent.
    qsizetype adopt(std::shared_ptr<ASRStreamingPreviewHandle> handle);
    // A captured chunk: sent while open and not yet ended, held while connecting, dropped otherwise.
    void send(const QByteArray &chunk);
    // Sends "end" (sendEnd) or closes the socket; while connecting, done once the socket opens.
    void finish(bool sendEnd, const QString &reason);
    // Lets go of the socket (the session ends once nobody holds it), cancelling it when asked.
    void releaseHandle(const std::optional<QString> &cancelReason);
    // Closes the socket without "end", drops the held audio; the marks stay for the dictation.
    void close(const QString &reason);

    PendingPCMBuffer &heldAudio() { return m_heldAudio; }
    const PendingPCMBuffer &heldAudio() const { return m_heldAudio; }

    // The running opening; cancelled with the session.
    async::TaskHandle<> openTask;
    // The send of "end" or the closing after release.
    async::TaskHandle<> finishTask;
    // For a released session left to finish: when it is given up.
    std::unique_ptr<ScheduledWork> expiry;

    // The streamed final, kept until its dictation's resolution takes it.
    std::optional<StreamingFinalResult> finalResult;
    // A final arrived (even one taken since).
    bool completed = false;
    // Last heartbeat while the socket is open; absent once it closed.
    std::optional<double> heartbeatAt;
    std::optional<double> lastHeartbeatLogAt;
    bool heartbeatLost = false;
    bool connectionFailed = false;
    std::optional<ASRStreamingServerError> serverError;

    // No final of this session will come: its heartbeat was lost or its socket never opened.
    bool streamLost() const { return heartbeatLost || connectionFailed; }
    // Audio held while the socket opened was cut: the stream heard a shortened recording, so its
    // final must not give the dictation its text.
    bool heldAudioCut() const { return m_heldAudio.outgrewLimit(); }
    void clearLossMarks()
    {
        heartbeatLost = false;
        connectionFailed = false;
    }

private:
    QString m_sessionID;
    QString m_requestID;
    std::shared_ptr<ASRStreamingPreviewHandle> m_handle;
    PendingPCMBuffer m_heldAudio;
    std::optional<Finish> m_finish;
    bool m_connecting = false;
    bool m_closed = false;
};
