#include "meeting/MeetingRealtimeController.h"

#include "account/UserSessionProviding.h"
#include "async/Error.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"

#include <QMetaObject>
#include <QUuid>

namespace {

// Where the session's chunks are stored: one folder per device and session.
const QString chunkScope = QStringLiteral("meeting");
const QString chunkExtension = QStringLiteral("pcm");
const QString chunkContentType = QStringLiteral("audio/pcm");
constexpr int chunkSampleRate = 16000;

} // namespace

MeetingRealtimeController::MeetingRealtimeController(Services services, std::unique_ptr<MeetingWebSocketClient> webSocketClient,
                                                     std::unique_ptr<MeetingAudioStreamController> audioStream, QString deviceID,
                                                     Sleeper sleeper, QObject *parent)
    : QObject(parent)
    , m_serviceClient(services.serviceClient)
    , m_authManager(services.authManager)
    , m_storage(services.storage)
    , m_webSocketClient(deletedLater(std::move(webSocketClient)))
    , m_audioStream(std::move(audioStream))
    , m_deviceID(std::move(deviceID))
    , m_sleeper(std::move(sleeper))
    , m_logger(QStringLiteral("meeting.realtime"))
    , m_autoGenerateSummary(services.settingsStore.settings().autoGenerateMeetingSummary)
    , m_autoGenerateNotes(services.settingsStore.settings().autoGenerateMeetingNotes)
    , m_sessionIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QPointer<MeetingRealtimeController> self(this);
    // The socket may report from elsewhere than the main thread; the state is only touched there.
    m_webSocketClient->onEvent = [self](const MeetingWebSocketClient::Event &event) {
        QMetaObject::invokeMethod(self.data(), [self, event] {
            if (self)
                self->handleEvent(event);
        });
    };
    m_audioStream->onChunk = [self](QByteArray chunk) {
        if (self)
            self->submitChunk(std::move(chunk));
    };
    // Without capture the meeting cannot go on: it ends with what the service has so far.
    m_audioStream->onError = [self](QString reason) {
        if (!self)
            return;
        self->m_logger.error(QStringLiteral("Meeting realtime capture failed: ") + reason);
        self->stop();
    };
}

MeetingRealtimeController::~MeetingRealtimeController()
{
    m_audioStream->stop();
    m_webSocketClient->close();
}

void MeetingRealtimeController::start()
{
    if (m_state != State::Idle)
        return;
    m_currentSession = m_authManager.currentSession();
    m_state = State::Connecting;
    if (!m_currentSession) {
        failSession(localizedString(QStringLiteral("app_meeting_sign_in_required")));
        return;
    }
    QPointer<MeetingWebSocketClient> client(m_webSocketClient.get());
    const QString sessionID = m_sessionIdentifier;
    const QString accessToken = m_currentSession->accessToken;
    // A failed opening comes back as a failure event.
    m_openTask = async::TaskHandle<>(
        [client, sessionID, accessToken](async::CancellationToken) { return client->open(sessionID, accessToken); });
}

void MeetingRealtimeController::handleEvent(const MeetingWebSocketClient::Event &event)
{
    using Kind = MeetingWebSocketClient::Event::Kind;
    switch (event.kind) {
    case Kind::ready:
        handleReady(event.ready);
        break;
    case Kind::partial:
        if (onPartial)
            onPartial(event.text);
        break;
    case Kind::final:
        startFinalization(event.finalPayload, FinalizationReason::ServerFinal);
        break;
    case Kind::failure:
        failSession(event.text);
        break;
    }
}

void MeetingRealtimeController::handleReady(const MeetingWebSocketClient::ReadyInfo &ready)
{
    if (m_ending || (m_state != State::Connecting && m_state != State::Stopping))
        return;
    if (ready.sessionId && !ready.sessionId->isEmpty())
        m_backendSessionIdentifier = ready.sessionId;
    m_serverChunkUploadEnabled = ready.chunkEnabled;
    if (ready.chunkEnabled && m_currentSession) {
        m_chunkUploader = std::make_shared<MeetingChunkUploader>(
            m_storage, chunkScope, m_deviceID + QLatin1Char('/') + serverSessionID(), chunkExtension, chunkContentType,
            chunkSampleRate, m_currentSession->accessToken);
    }
    // Stopped while connecting: no capture; the "end" sent then went nowhere, as the socket was
    // not open yet, so it goes now.
    if (m_state == State::Stopping) {
        QPointer<MeetingRealtimeController> self(this);
        m_stopTask = async::TaskHandle<>([self](async::CancellationToken) { return sendStopAfterChunks(self, std::nullopt); });
        return;
    }
    if (const std::optional<QString> reason = m_audioStream->start()) {
        failSession(*reason);
        return;
    }
    m_state = State::Streaming;
}

void MeetingRealtimeController::stop()
{
    // A session already ending keeps its one end: no second "end", no second time-out.
    if (m_ending)
        return;
    std::optional<QByteArray> remainder;
    if (m_state == State::Streaming)
        remainder = m_audioStream->stopAndDrain();
    else if (m_state != State::Connecting)
        return;
    m_state = State::Stopping;
    QPointer<MeetingRealtimeController> self(this);
    m_stopTask = async::TaskHandle<>(
        [self, remainder](async::CancellationToken) { return sendStopAfterChunks(self, remainder); });
    armStopTimeout();
}

QCoro::Task<void> MeetingRealtimeController::sendStopAfterChunks(QPointer<MeetingRealtimeController> self,
                                                                 std::optional<QByteArray> remainder)
{
    if (!self)
        co_return;
    if (remainder)
        self->submitChunk(*remainder);
    co_await self->awaitChunkUploads();
    if (!self)
        co_return;
    co_await self->m_webSocketClient->sendStop();
}

void MeetingRealtimeController::cancel()
{
    tearDown();
    m_state = State::Failed;
}

void MeetingRealtimeController::failSession(const QString &message)
{
    if (m_ending || (m_state != State::Connecting && m_state != State::Streaming && m_state != State::Stopping))
        return;
    m_ending = true;
    m_logger.error(QStringLiteral("Meeting realtime session failed: ") + message);
    tearDown();
    m_state = State::Failed;
    reportErrorLater(message);
}

void MeetingRealtimeController::reportErrorLater(const QString &message)
{
    // From the event loop, so the owner never hears of the end inside one of its own calls.
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            if (onError)
                onError(message);
        },
        Qt::QueuedConnection);
}

void MeetingRealtimeController::tearDown()
{
    m_audioStream->stop();
    m_webSocketClient->close();
    cancelChunkUploads();
    m_chunkUploader.reset();
    m_currentSession.reset();
    m_stopTimeoutTask = {};
}

QString MeetingRealtimeController::serverSessionID() const
{
    return m_backendSessionIdentifier.value_or(m_sessionIdentifier);
}

QString MeetingRealtimeController::describe(const std::exception &error)
{
    if (const auto *typed = dynamic_cast<const async::Error *>(&error))
        return typed->localizedDescription();
    return QString::fromUtf8(error.what());
}

#include "moc_MeetingRealtimeController.cpp"
