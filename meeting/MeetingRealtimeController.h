#pragma once

#include "account/UserAuthSession.h"
#include "async/CancellationToken.h"
#include "async/Sleep.h"
#include "async/TaskHandle.h"
#include "core/RodaLogger.h"
#include "meeting/MeetingAudioStreamController.h"
#include "meeting/MeetingChunkUploader.h"
#include "meeting/MeetingServiceClient.h"
#include "meeting/MeetingWebSocketClient.h"
#include "services/DeleteLater.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SettingsStore;
class StorageUploadClient;
class UserSessionProviding;

// Drives one live meeting transcription session: opens the meeting socket under the signed-in
// session, streams the captured audio in chunks (uploaded through presigned URLs while the
// service allows it, inline over the socket after the first failed upload), ends the session on
// stop with an 8 s wait for the service's final event, and merges that event with the service's
// stored result (polled while it is processing), asking for a summary and notes when the result
// has none and the settings ask for them. It reports one final result or one error per session.
//
// Main thread only: its state is touched there alone, socket events are brought there, and its
// tasks hold it weakly and stop once it is gone. The services passed in must outlive it. Paths
// and URLs the service returns are passed on as text; nothing here opens or reads them.
class MeetingRealtimeController : public QObject
{
    Q_OBJECT

public:
    // Waits `duration` unless the token is cancelled first (then it throws); the stop time-out
    // and the pauses between result requests go through it.
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds, async::CancellationToken)>;

    enum class State {
        Idle,
        Connecting,
        Streaming,
        Stopping,
        Completed,
        Failed,
    };

    enum class FinalizationReason {
        // The service's final event arrived.
        ServerFinal,
        // No final event came within the stop time-out.
        StopTimeout,
    };

    // A finished session. The paths are the service's object paths, as text.
    struct FinalResult
    {
        QString finalText;
        std::optional<QString> transcriptPath;
        std::optional<QString> audioPath;
        std::optional<double> duration; // seconds
        std::optional<MeetingSummaryResult> summary;
        std::optional<MeetingNotesResult> notes;
        QString sessionId;
    };

    // The application's services, shared with others.
    struct Services
    {
        MeetingServiceClient &serviceClient;
        SettingsStore &settingsStore;
        UserSessionProviding &authManager;
        StorageUploadClient &storage;
    };

    static constexpr int chunkUploadTTL = 900; // seconds
    static constexpr std::chrono::milliseconds stopTimeoutInterval{8000};

    // Owns the session's socket client and audio stream. The summary and notes switches are read
    // from the settings now, for the whole session.
    MeetingRealtimeController(Services services, std::unique_ptr<MeetingWebSocketClient> webSocketClient,
                              std::unique_ptr<MeetingAudioStreamController> audioStream, QString deviceID,
                              Sleeper sleeper = &async::sleepFor, QObject *parent = nullptr);
    ~MeetingRealtimeController() override;

    State state() const { return m_state; }
    // The local id of the session, made with the controller.
    const QString &sessionIdentifier() const { return m_sessionIdentifier; }

    // From idle: opens the meeting socket under the signed-in session; the service's "ready"
    // starts the capture. Signed out, the session fails at once.
    void start();
    // The user ends the meeting: the rest of the audio is delivered, "end" is sent, and the
    // session is finalised on the final event or after the stop time-out.
    void stop();
    // Aborts: capture, socket and deliveries stop at once and no callback is called for it; a
    // finalisation already under way still ends with its own report.
    void cancel();

    // Queues one chunk of captured audio for delivery; an empty one is ignored.
    void submitChunk(QByteArray chunk);
    // Waits until every delivery has ended, those queued during the wait included.
    QCoro::Task<void> awaitChunkUploads();
    void cancelChunkUploads();

    // Ends the session from the final event's payload (absent after a time-out) and the stored
    // result, and reports it. Runs once per session; later calls return at once.
    QCoro::Task<void> finalizeSession(std::optional<MeetingWebSocketClient::FinalPayload> initialPayload,
                                      FinalizationReason reason, async::CancellationToken token = {});
    // The service's stored result, asked again while it is processing (at most five requests);
    // the last one received when a request fails or the token is cancelled.
    QCoro::Task<std::optional<MeetingResultResponse>> fetchMeetingResult(async::CancellationToken token = {});

    std::function<void(const QString &)> onPartial;
    // Both are called from the event loop, at most once per session between them.
    std::function<void(const FinalResult &)> onCompleted;
    std::function<void(const QString &)> onError;

private:
    static QString describe(const std::exception &error);

    void handleEvent(const MeetingWebSocketClient::Event &event);
    void handleReady(const MeetingWebSocketClient::ReadyInfo &ready);
    void failSession(const QString &message);
    void reportErrorLater(const QString &message);
    void tearDown();

    static QCoro::Task<void> deliverChunk(QPointer<MeetingRealtimeController> self, QByteArray chunk,
                                          async::CancellationToken token);
    static QCoro::Task<void> sendStopAfterChunks(QPointer<MeetingRealtimeController> self, std::optional<QByteArray> remainder);
    void armStopTimeout();
    static QCoro::Task<void> waitForFinal(QPointer<MeetingRealtimeController> self, Sleeper sleeper,
                                          async::CancellationToken token);
    void handleStopTimeout();
    void startFinalization(std::optional<MeetingWebSocketClient::FinalPayload> payload, FinalizationReason reason);

    QCoro::Task<std::optional<MeetingSummaryResult>> requestSummary(MeetingServiceClient::SummaryPayload payload);
    QCoro::Task<std::optional<MeetingNotesResult>> requestNotes(MeetingServiceClient::NotesPayload payload);
    void report(const FinalResult &result, FinalizationReason reason, const std::optional<MeetingResultResponse> &stored);
    // The id the service knows the session by.
    QString serverSessionID() const;

    MeetingServiceClient &m_serviceClient;
    UserSessionProviding &m_authManager;
    StorageUploadClient &m_storage;
    DeletedLater<MeetingWebSocketClient> m_webSocketClient;
    std::unique_ptr<MeetingAudioStreamController> m_audioStream;
    QString m_deviceID;
    Sleeper m_sleeper;
    RodaLogger m_logger;

    State m_state = State::Idle;
    // Set once the session's end is under way (finalisation or failure): nothing starts another
    // end, so the owner hears of the session once.
    bool m_ending = false;
    bool m_autoGenerateSummary = false;
    bool m_autoGenerateNotes = false;
    QString m_sessionIdentifier;
    std::optional<QString> m_backendSessionIdentifier;
    std::optional<UserAuthSession> m_currentSession;
    bool m_serverChunkUploadEnabled = false;
    // Shared with the deliveries that are uploading, so that dropping it after a failure does not
    // pull it from under an upload still running.
    std::shared_ptr<MeetingChunkUploader> m_chunkUploader;
    std::vector<async::TaskHandle<>> m_chunkUploadTasks;

    async::TaskHandle<> m_openTask;
    async::TaskHandle<> m_stopTask;
    async::TaskHandle<> m_stopTimeoutTask;
    async::TaskHandle<> m_finalizationTask;
};
