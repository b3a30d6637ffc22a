#include "tests/meeting/MeetingRealtimeFixture.h"

#include "account/UserAuthService.h"
#include "async/Sleep.h"

#include <QJsonDocument>
#include <QWebSocket>

namespace {

const QString userID = QStringLiteral("42");
const QString microphoneUID = QStringLiteral("mic");

// Records the wait, then lets it pass at the next turn of the event loop, or once the test stops
// holding waits of its length; a cancelled token ends it as the real sleeper does.
QCoro::Task<void> recordedWait(std::vector<std::chrono::milliseconds> *waits,
                               std::function<bool(std::chrono::milliseconds)> *hold, std::chrono::milliseconds duration,
                               async::CancellationToken token)
{
    waits->push_back(duration);
    do {
        co_await async::sleepFor(std::chrono::milliseconds(1), token);
    } while (*hold && (*hold)(duration));
}

} // namespace

void MeetingRealtimeTest::SetUp()
{
    RequestLayerTest::SetUp();
    defaults = std::make_unique<UserDefaults>(environment.settingsFilePath());
    settings = std::make_unique<SettingsStore>(*defaults, keychain, [](const QList<HotwordEntry> &entries) { return entries; });
    // Made before the sign-in below: restoring its (empty) stored session clears the shared
    // credentials that the request layer signs with.
    manager = std::make_unique<UserAuthManager>(keychain, *defaults, UserAuthService::create(configuration()), nullptr,
                                                RodaLogger(QStringLiteral("auth")), analytics, QStringLiteral("device-local"),
                                                QStringLiteral("pellin"));
    session->signIn(service().state(), userID);
    serviceClient = std::make_unique<MeetingServiceClient>(*manager);
    UserAuthSession signedInSession;
    signedInSession.userID = userID;
    signedInSession.accessToken = session->accessToken;
    signedIn.session = signedInSession;
    microphone.addDevice(microphoneUID, QStringLiteral("Microphone"),
                         AudioCaptureFormat{16000, 1, AudioCaptureFormat::SampleType::Int16},
                         FakeAudioCaptureBackend::sine(440, 0.5));
    // The stop time-out runs out only where a test lets it.
    hold = [](std::chrono::milliseconds wait) { return wait == Controller::stopTimeoutInterval; };
}

void MeetingRealtimeTest::TearDown()
{
    testsupport::flushPostedEvents();
    serviceClient.reset();
    manager.reset();
    RequestLayerTest::TearDown();
}

std::unique_ptr<MeetingRealtimeController> MeetingRealtimeTest::makeController(bool autoSummary, bool autoNotes)
{
    settings->update([autoSummary, autoNotes](VozoZovurido &record) {
        record.autoGenerateMeetingSummary = autoSummary;
        record.autoGenerateMeetingNotes = autoNotes;
    });
    auto *waited = &waits;
    auto *held = &hold;
    Controller::Sleeper sleeper = [waited, held](std::chrono::milliseconds duration, async::CancellationToken token) {
        return recordedWait(waited, held, duration, token);
    };
    auto controller = std::make_unique<Controller>(
        Controller::Services{*serviceClient, *settings, signedIn, storage}, std::make_unique<MeetingWebSocketClient>(factory),
        std::make_unique<MeetingAudioStreamController>(microphone, 0.5, chunkBytes), QStringLiteral("device-7"), sleeper);
    MeetingOutcome *recorded = &outcome;
    controller->onPartial = [recorded](const QString &text) { recorded->partials.append(text); };
    controller->onCompleted = [recorded](const Controller::FinalResult &result) { recorded->completions.append(result); };
    controller->onError = [recorded](const QString &message) { recorded->errors.append(message); };
    return controller;
}

bool MeetingRealtimeTest::startStreaming(Controller &controller)
{
    controller.start();
    return testsupport::waitFor([&controller] { return controller.state() == Controller::State::Streaming; });
}

void MeetingRealtimeTest::play(double seconds)
{
    microphone.play(int(seconds * 16000));
}

bool MeetingRealtimeTest::waitForFrames(const QString &type, qsizetype count)
{
    return testsupport::waitFor([this, type, count] { return connection() && connection()->framesOfType(type).size() >= count; });
}

void MeetingRealtimeTest::pushFromServer(const QString &type, const QJsonObject &data)
{
    const QJsonObject message{{QStringLiteral("type"), type}, {QStringLiteral("data"), data}};
    connection()->socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}
