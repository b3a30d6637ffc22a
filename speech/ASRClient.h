#pragma once

#include "speech/ASRError.h"
#include "speech/ASRInstructionAction.h"
#include "speech/ASRResult.h"

#include "account/UserAuthSession.h"
#include "audio/RecordedClip.h"
#include "core/RodaLogger.h"

#include "async/CancellationToken.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class ASRClipStreamTranscribing;
class ASRSignInState;
class OfflineRecordingStore;
class SettingsStore;

// The application's client of the speech recogniser for finished recordings: recognises a clip
// over the stream and, for failures a second transport may cure, over the batch endpoint (a
// presigned upload, then one request); a clip that cannot be recognised is kept in the offline
// store for a manual retry. Every failure reaches the caller as an ASRError, except a
// recognition cancelled through its token, which ends with async::CancelledError and keeps no
// copy. Log lines carry sizes, ids and token fingerprints, never a token or dictated text.
//
// Calls run on the main thread and may outlive the client: each holds what it needs.
class ASRClient
{
public:
    static constexpr double inlineThreshold = 60.0;

    // `settingsStore` is owned by the composition root; a store already gone reads as the default
    // settings.
    ASRClient(SettingsStore &settingsStore, std::shared_ptr<ASRSignInState> authManager, RodaLogger logger, QString deviceID,
              std::shared_ptr<OfflineRecordingStore> offlineStore, std::shared_ptr<ASRClipStreamTranscribing> streamTranscriber);

    // Privacy mode and a missing sign-in refuse before anything is sent or saved. `prompt` and
    // `isPreview` have no effect; `requestPolish` is only recorded with an offline copy.
    QCoro::Task<ASRResult> transcribe(RecordedClip clip, QString prompt, std::optional<QString> sessionID, bool requestPolish,
                                      std::optional<ASRInstructionAction> instructionAction, bool isPreview,
                                      std::optional<QString> onboardingType, async::CancellationToken token = {}) const;
    QCoro::Task<ASRResult> transcribeViaWebSocket(RecordedClip clip, QString sessionID,
                                                  std::optional<ASRInstructionAction> instructionAction,
                                                  std::optional<QString> onboardingType,
                                                  async::CancellationToken token = {}) const;
    // With `session` given, no session refresh happens. The uploaded object stays in storage.
    QCoro::Task<ASRResult> transcribeViaBatch(RecordedClip clip, QString sessionID,
                                              std::optional<ASRInstructionAction> instructionAction,
                                              std::optional<UserAuthSession> session = std::nullopt,
                                              async::CancellationToken token = {}) const;
    // The signed-in session after a refresh when one is due; ASRError NotAuthenticated otherwise.
    QCoro::Task<UserAuthSession> authorizedSession() const;

    // Whether a streaming failure is worth a batch attempt: ASRError Backend, Transport and
    // InvalidResponse, transient URL errors (also a socket's failure to reach the service), and an
    // upgrade answered with a status that does not refuse the credentials.
    static bool shouldRetryViaBatch(const std::exception_ptr &error);
    // Timed out, connection lost, cannot connect, DNS failure, not connected, cannot find host,
    // resource unavailable.
    static bool isTransientNetworkError(int urlErrorCode);
    // `sessionID` trimmed and lower-cased, or a new lower-case UUID when blank or absent.
    static QString effectiveSessionID(const std::optional<QString> &sessionID);
    // A short fingerprint of a secret for log lines: the first 8 hexadecimal digits of its SHA-256.
    static QString fingerprint(const QString &secret);

private:
    struct Context
    {
        QPointer<SettingsStore> settingsStore;
        std::shared_ptr<ASRSignInState> authManager;
        RodaLogger logger;
        QString deviceID;
        std::shared_ptr<OfflineRecordingStore> offlineStore;
        std::shared_ptr<ASRClipStreamTranscribing> streamTranscriber;
    };
    using SharedContext = std::shared_ptr<const Context>;
    struct Request;

    static QCoro::Task<ASRResult> runTranscribe(SharedContext context, Request request, async::CancellationToken token);
    static QCoro::Task<ASRResult> retryViaBatch(SharedContext context, Request request, UserAuthSession session,
                                                std::exception_ptr streamError, async::CancellationToken token);
    static QCoro::Task<ASRResult> runWebSocket(SharedContext context, RecordedClip clip, QString sessionID,
                                               std::optional<ASRInstructionAction> instructionAction,
                                               std::optional<QString> onboardingType, std::optional<UserAuthSession> session,
                                               async::CancellationToken token);
    static QCoro::Task<ASRResult> runBatch(SharedContext context, RecordedClip clip, QString sessionID,
                                           std::optional<ASRInstructionAction> instructionAction,
                                           std::optional<UserAuthSession> session, async::CancellationToken token);
    static QCoro::Task<ASRResult> requestBatch(SharedContext context, RecordedClip clip, QString sessionID,
                                               std::optional<ASRInstructionAction> instructionAction,
                                               async::CancellationToken token);
    static QCoro::Task<UserAuthSession> authorize(SharedContext context);

    // Keeps the recording as the dictation of `owner`, the user the request ran for: the sign-in
    // may have changed or ended while it ran.
    static void saveOfflineCopy(const Context &context, const Request &request, const UserAuthSession &owner);
    // The batch request's failure as an ASRError.
    static ASRError mapBatchError(const std::exception_ptr &error, const RodaLogger &logger);
    // The transcript of a batch answer: normalized text, else transcript text, both trimmed.
    static QString resolveTranscript(const ASRResponsePayload &response);
    // Rethrows a failure of a call the user cancelled as async::CancelledError.
    static void throwIfUserCancelled(const std::exception_ptr &error, const async::CancellationToken &token);

    SharedContext m_context;
};
