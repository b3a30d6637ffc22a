#pragma once

#include "meeting/MeetingRealtimeController.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tools/dev-service/MeetingBook.h"
#include "tools/dev-service/MeetingStreamScript.h"

#include "account/UserAuthManager.h"
#include "account/UserSessionProviding.h"
#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"
#include "platform/testing/FakeAudioCaptureBackend.h"
#include "services/NetworkSessionFactory.h"
#include "services/StorageUploadClient.h"

#include <QList>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// A signed-in session as the controller reads it, or none.
class FixedSessionProvider : public UserSessionProviding
{
public:
    std::optional<UserAuthSession> currentSession() const override { return session; }
    std::optional<UserAuthSession> session;
};

// What the owner of a controller hears.
struct MeetingOutcome
{
    QStringList partials;
    QList<MeetingRealtimeController::FinalResult> completions;
    QStringList errors;
    int reports() const { return int(completions.size() + errors.size()); }
};

// A meeting controller against the dev service in-process: its meeting socket, its stored
// results, summaries and notes, and its presigned storage, with a user signed in there, a fake
// microphone playing a tone at 16 kHz, and a sleeper that records every wait and lets it end at
// once, unless the test holds waits of that length (the stop time-out is held unless the test
// says otherwise).
class MeetingRealtimeTest : public RequestLayerTest
{
protected:
    using Controller = MeetingRealtimeController;
    using Script = devservice::MeetingStreamScript;
    using ResultStep = devservice::MeetingBook::ResultStep;

    static constexpr int bytesPerSecond = 32000;
    static constexpr int chunkBytes = 16000;

    void SetUp() override;
    void TearDown() override;

    // A controller whose callbacks record into `outcome`; the summary and notes switches as given.
    std::unique_ptr<Controller> makeController(bool autoSummary = false, bool autoNotes = false);
    // Starts the controller and waits until it streams.
    [[nodiscard]] bool startStreaming(Controller &controller);
    // Plays `seconds` of audio to the running capture.
    void play(double seconds);

    Script &script() { return service().state().meetingStream(); }
    devservice::MeetingBook &book() { return service().state().meetings(); }
    std::shared_ptr<Script::Connection> connection() { return script().lastConnection(); }
    // Waits until the last connection has received `count` frames of `type`.
    [[nodiscard]] bool waitForFrames(const QString &type, qsizetype count);
    // The server pushes a message of its own on the last connection.
    void pushFromServer(const QString &type, const QJsonObject &data);
    [[nodiscard]] bool waitForReport()
    {
        return testsupport::waitFor([this] { return outcome.reports() > 0; });
    }

    TestEnvironment environment;
    KeychainService keychain{environment.keychain(), QStringLiteral("com.kesto.agent")};
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<UserAuthManager> manager;
    std::unique_ptr<MeetingServiceClient> serviceClient;
    StorageUploadClient storage{RodaLogger(QStringLiteral("storage"))};
    FixedSessionProvider signedIn;
    NetworkSessionFactory factory = NetworkSessionFactory::followingSharedSelector();
    FakeAudioCaptureBackend microphone;

    // Every wait the controller asked for, in order.
    std::vector<std::chrono::milliseconds> waits;
    // While it returns true for a wait's length, that wait goes on.
    std::function<bool(std::chrono::milliseconds)> hold;
    MeetingOutcome outcome;
};
