#include "tests/speech/ASRClientFixture.h"

#include "audio/WAVData.h"
#include "services/SharedCredentialStore.h"

#include "async/Error.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QPromise>
#include <QtEndian>

QCoro::Task<void> FakeSignInState::refreshSessionIfNeeded(bool)
{
    ++refreshes;
    co_return;
}

QCoro::Task<ASRResult> FakeClipStream::transcribeClip(QByteArray pcm, QString sessionID, UserAuthSession session,
                                                      QString deviceID, std::optional<QByteArray> instructionPayload,
                                                      std::optional<QString> onboardingType, async::CancellationToken token)
{
    calls.append(Call{pcm, sessionID, session, deviceID, instructionPayload, onboardingType});
    if (meanwhile)
        meanwhile();
    if (waitForCancel) {
        const auto cancelled = std::make_shared<QPromise<void>>();
        cancelled->start();
        const auto registration = token.onCancel([cancelled] { cancelled->finish(); });
        co_await cancelled->future();
        throw async::CancelledError();
    }
    if (failure)
        std::rethrow_exception(failure);
    // A copy: co_return of a member would move from it.
    ASRResult copy = result;
    co_return copy;
}

void ASRClientTest::SetUp()
{
    RequestLayerTest::SetUp();
    defaults = std::make_unique<UserDefaults>(environment.settingsFilePath());
    keychain = std::make_unique<KeychainService>(environment.keychain(), QStringLiteral("com.kesto.agent"));
    const HotwordNormalizer unchanged = [](const QList<HotwordEntry> &entries) { return entries; };
    settingsStore = std::make_unique<SettingsStore>(*defaults, *keychain, unchanged);
    offlineStore = std::make_shared<OfflineRecordingStore>(environment.root() + QStringLiteral("/offline"));
    signIn();
    makeClient();
}

void ASRClientTest::TearDown()
{
    client.reset();
    settingsStore.reset();
    RequestLayerTest::TearDown();
}

void ASRClientTest::makeClient(std::shared_ptr<ASRClipStreamTranscribing> streamPath)
{
    client = std::make_unique<ASRClient>(*settingsStore, signInState, RodaLogger(QStringLiteral("asr")), deviceID, offlineStore,
                                         streamPath ? std::move(streamPath) : stream);
}

void ASRClientTest::signIn()
{
    session->signIn(service().state(), QStringLiteral("user-1"));
    UserAuthSession signedIn;
    signedIn.userID = QStringLiteral("user-1");
    signedIn.accessToken = session->accessToken;
    signedIn.refreshToken = session->refreshToken;
    signInState->session = signedIn;
}

void ASRClientTest::signOut()
{
    signInState->session.reset();
    SharedCredentialStore::replace(std::nullopt, std::nullopt);
}

void ASRClientTest::setPrivacyMode(bool enabled)
{
    settingsStore->update([enabled](VozoZovurido &settings) { settings.privacyModeEnabled = enabled; });
}

RecordedClip ASRClientTest::clip(qsizetype samples)
{
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16((i * 37) % 20000 - 10000), pcm.data() + i * 2);
    return RecordedClip{makeWAVData(pcm, 16000, 1), double(samples) / 16000, pcm, 16000, 1};
}

ASRInstructionAction ASRClientTest::instruction()
{
    ASRInstructionAction action;
    action.type = QStringLiteral("persona");
    action.personaID = QStringLiteral("boss");
    action.personaInstruction = QStringLiteral("Formal, short.");
    return action;
}

QList<QJsonObject> ASRClientTest::bodies(const QString &path)
{
    QList<QJsonObject> result;
    for (const devservice::DevRequest &request : service().receivedRequests(path))
        result.append(request.jsonBody());
    return result;
}

qsizetype ASRClientTest::received(const QString &path)
{
    return service().receivedRequests(path).size();
}

qsizetype ASRClientTest::receivedAnything()
{
    return qsizetype(service().receivedRequests().size());
}
