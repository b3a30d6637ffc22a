#pragma once

#include "async/CancellationToken.h"

#include "account/UserAuthSession.h"
#include "core/RodaLogger.h"
#include "services/NetworkSessionFactory.h"
#include "speech/ASRResult.h"
#include "speech/ASRStreamingPreviewHandle.h"
#include "speech/ASRStreamingPreviewSession.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Opens streaming recognitions: each start connects a new session, retrying a failed connection
// twice, and hands back the handle through which the caller feeds audio and context. Also
// recognises a finished clip over the stream. Used on the main thread; the callbacks run there.
// A running start or clip recognition does not need the client to outlive it.
class ASRStreamingPreviewClient
{
public:
    using SessionProvider = std::function<NetworkSessionFactory()>;

    struct Timing
    {
        std::chrono::milliseconds heartbeatInterval = ASRStreamingPreviewSession::defaultHeartbeatInterval;
        std::chrono::milliseconds retryPause{300};
    };

    static constexpr int attempts = 3;
    static constexpr int sampleRate = 16000;
    // 100 ms of 16 kHz mono 16-bit audio: the piece size of a clip sent over the stream.
    static constexpr qsizetype clipChunkBytes = 3200;
    // How long a clip recognition waits for the final after "end".
    static constexpr std::chrono::seconds clipFinalDeadline{10};

    // `sessionProvider` is asked once per connection attempt for the factory of its socket.
    ASRStreamingPreviewClient(SessionProvider sessionProvider, RodaLogger logger);
    // With other pauses, for tests.
    ASRStreamingPreviewClient(SessionProvider sessionProvider, RodaLogger logger, Timing timing);

    // Connects (up to three attempts, 300 ms apart; every failure is logged, reported to the route
    // selector and its half-open socket closed) and returns the handle of the started session.
    // Throws the last attempt's error.
    QCoro::Task<std::shared_ptr<ASRStreamingPreviewHandle>> startPreview(
        QString sessionID, UserAuthSession authSession, QString deviceID, std::optional<QByteArray> instructionPayload,
        std::optional<QString> onboardingType, ASRStreamingPreviewSession::PartialHandler onPartial,
        ASRStreamingPreviewSession::FinalHandler onFinal, ASRStreamingPreviewSession::HeartbeatHandler onHeartbeat,
        ASRStreamingPreviewSession::ServerErrorHandler onServerError,
        ASRStreamingPreviewSession::HeartbeatFailedHandler onHeartbeatFailed) const;

    // Recognises a finished recording over the stream: the PCM in pieces of clipChunkBytes, then
    // "end", then the final's transcript with the server's polish and task results. A server error
    // gives ASRError Backend, a dead connection Transport, no final within `finalDeadline` after
    // "end" InvalidResponse; a failed start throws the start's error; a cancelled `token` ends the
    // wait at once with async::CancelledError. The socket is closed afterwards in every case.
    QCoro::Task<ASRResult> transcribeClip(QByteArray pcm, QString sessionID, UserAuthSession authSession, QString deviceID,
                                          std::optional<QByteArray> instructionPayload, std::optional<QString> onboardingType,
                                          std::chrono::milliseconds finalDeadline = clipFinalDeadline,
                                          async::CancellationToken token = {}) const;

    struct Settings
    {
        SessionProvider sessionProvider;
        RodaLogger logger;
        Timing timing;
    };

private:
    Settings m_settings;
};
