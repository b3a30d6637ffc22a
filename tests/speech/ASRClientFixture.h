#pragma once

#include "speech/ASRClient.h"
#include "speech/ASRClipStreamTranscribing.h"
#include "speech/ASRSignInState.h"
#include "speech/OfflineRecordingStore.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/TestEnvironment.h"

#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// A sign-in state the test sets: a session or none; counts the refreshes asked for.
class FakeSignInState : public ASRSignInState
{
public:
    QCoro::Task<void> refreshSessionIfNeeded(bool force) override;
    std::optional<UserAuthSession> currentSession() const override { return session; }

    std::optional<UserAuthSession> session;
    int refreshes = 0;
};

// The stream path as the test scripts it: each call is recorded, runs `meanwhile` when set, and
// ends with `result`, or with `failure` when set; with `waitForCancel` it ends only when its token
// is cancelled.
class FakeClipStream : public ASRClipStreamTranscribing
{
public:
    struct Call
    {
        QByteArray pcm;
        QString sessionID;
        UserAuthSession session;
        QString deviceID;
        std::optional<QByteArray> instructionPayload;
        std::optional<QString> onboardingType;
    };

    QCoro::Task<ASRResult> transcribeClip(QByteArray pcm, QString sessionID, UserAuthSession session, QString deviceID,
                                          std::optional<QByteArray> instructionPayload, std::optional<QString> onboardingType,
                                          async::CancellationToken token) override;

    QList<Call> calls;
    ASRResult result{QStringLiteral("stream transcript"), std::nullopt, std::nullopt};
    std::exception_ptr failure;
    bool waitForCancel = false;
    std::function<void()> meanwhile;
};

// The recognition client against the dev service in-process (presign, upload and the batch
// route), with a fake stream path by default, settings in a private folder, an offline store in a
// temporary folder and a user signed in at the service and in the fake sign-in state.
class ASRClientTest : public RequestLayerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new client whose stream path is `stream` (the fake when none is given).
    void makeClient(std::shared_ptr<ASRClipStreamTranscribing> stream = nullptr);
    void signIn();
    void signOut();
    void setPrivacyMode(bool enabled);

    // A clip of `samples` 16-bit samples of a ramp, at 16 kHz mono.
    static RecordedClip clip(qsizetype samples = 8000);
    static ASRInstructionAction instruction();

    // What the dev service received on a path.
    QList<QJsonObject> bodies(const QString &path);
    qsizetype received(const QString &path);
    qsizetype receivedAnything();

    static inline const QString batchPath = QStringLiteral("/agent-asr/proxy/asr-hub/batch");
    static inline const QString deviceID = QStringLiteral("device-7");

    TestEnvironment environment;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<KeychainService> keychain;
    std::unique_ptr<SettingsStore> settingsStore;
    std::shared_ptr<FakeSignInState> signInState = std::make_shared<FakeSignInState>();
    std::shared_ptr<FakeClipStream> stream = std::make_shared<FakeClipStream>();
    std::shared_ptr<OfflineRecordingStore> offlineStore;
    std::unique_ptr<ASRClient> client;
};
