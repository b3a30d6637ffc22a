#include "tests/endtoend/EndToEndFixture.h"

#include "tests/endtoend/EndToEndLimits.h"

#include "account/UserAuthManager.h"
#include "account/UserAuthService.h"
#include "core/DeviceIdentifier.h"
#include "core/KeychainService.h"
#include "core/UserDefaults.h"
#include "onboarding/OnboardingManager.h"
#include "platform/linux/SecretServiceKeychain.h"
#include "referral/FissionService.h"
#include "tests/support/RunTask.h"
#include "tools/dev-service/UserDirectory.h"
#include "usage/UsageStore.h"

#include <QCoroTask>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Ends when the tool has finished; whether it succeeded.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(endtoend::waitLimit) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// What the program's keychain items are stored under.
const QString keychainService = QStringLiteral("com.kesto.agent");

} // namespace

void EndToEndTest::SetUp()
{
    RequestLayerTest::SetUp();
    for (const char *tool : {"openbox", "pulseaudio", "pactl", "paplay", "pacat", "espeak-ng", "sox"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << "needs " << tool << " (scripts/setup installs it)";
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs an X server and a session bus with a keyring (run through with-secret-service.sh under Xvfb)";
    m_world = std::make_unique<TestEnvironment>();
    m_microphone = std::make_unique<PulseAudioServer>(*m_world);
    ASSERT_TRUE(m_microphone->started()) << "the PulseAudio server with a virtual microphone did not start";
    // The program records from no virtual device (loopbacks, null outputs, filters): the output
    // the clip plays into is heard through a microphone that says it is built in.
    ASSERT_TRUE(
        PulseAudioServer::pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                                 QStringLiteral("master=virt.monitor"), QStringLiteral("source_name=deskmic"),
                                 QStringLiteral("source_properties='device.description=DeskMic device.form_factor=internal'")}));
    ASSERT_TRUE(PulseAudioServer::pactl({QStringLiteral("set-default-source"), QStringLiteral("deskmic")}));
    m_windowManager = std::make_unique<WindowManager>();
    ASSERT_TRUE(m_windowManager->waitUntilRunning()) << "the window manager did not start";
    makeSpokenClip();
}

void EndToEndTest::TearDown()
{
    if (HasFailure() && m_program) {
        std::fprintf(stderr, "--- the program's log ---\n");
        for (const QString &line : m_program->log())
            std::fprintf(stderr, "%s\n", qPrintable(line));
    }
    target.reset();
    m_program.reset();
    m_windowManager.reset();
    m_silence.kill();
    m_silence.waitForFinished(endtoend::processExitLimit);
    m_microphone.reset();
    m_world.reset();
    RequestLayerTest::TearDown();
}

void EndToEndTest::makeSpokenClip()
{
    const QString spoken = m_folder.filePath(QStringLiteral("spoken.wav"));
    m_clipPath = m_folder.filePath(QStringLiteral("clip.wav"));
    ASSERT_TRUE(run(QStringLiteral("espeak-ng"),
                    {QStringLiteral("-w"), spoken, QStringLiteral("Please write this sentence into the other window.")}));
    ASSERT_TRUE(run(QStringLiteral("sox"),
                    {spoken, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                     QStringLiteral("-b"), QStringLiteral("16"), m_clipPath}));
}

void EndToEndTest::signInAsReturningUser(std::optional<std::chrono::seconds> accessTokenLeft)
{
    SecretServiceKeychain platformKeychain;
    KeychainService keychain(platformKeychain, keychainService);
    UserDefaults defaults(UserDefaults::standardFilePath());
    m_deviceID = resolveDeviceIdentifier(keychain);
    UserAuthManager auth(keychain, defaults, UserAuthService::create(configuration()), std::make_shared<FissionService>(),
                         RodaLogger(QStringLiteral("auth")), nullptr, m_deviceID, QStringLiteral("pellin"));
    if (accessTokenLeft) {
        const QDateTime issuedAt = QDateTime::currentDateTimeUtc().addSecs(accessTokenLeft->count()
                                                                           - UserAuthManager::accessTokenLifetime);
        auth.setClock([issuedAt] { return issuedAt; });
    }
    const QString phone = QString::fromLatin1(devservice::UserDirectory::testPhoneNumber);
    ASSERT_TRUE(QCoro::waitFor(auth.requestVerificationCode(phone)));
    ASSERT_TRUE(QCoro::waitFor(auth.login(phone, QString::fromLatin1(devservice::UserDirectory::testVerificationCode))));
    ASSERT_TRUE(auth.currentSession().has_value());
    auth.acceptUserAgreements();
    OnboardingManager::markOnboardingCompleted(auth.currentSession()->userID, defaults);
    testsupport::flushPostedEvents();
}

void EndToEndTest::launchProgram(const std::optional<QUrl> &serviceURL)
{
    m_program = std::make_unique<ProgramUnderTest>(QStringList{
        QStringLiteral("VENDRAL_SERVICE_URL=") + serviceURL.value_or(url(QString())).toString(QUrl::StripTrailingSlash),
        QStringLiteral("QT_QPA_PLATFORM=xcb"),
        // The sign-in manager says its state changes at the debug level; the rest helps a reader of
        // a failed case.
        QStringLiteral("QT_LOGGING_RULES=com.kesto.agent.*.debug=true"),
    });
    ASSERT_TRUE(m_program->waitForLogLine(QStringLiteral("auth state changed -> authenticated(")))
        << "the program did not restore the signed-in session";
    ASSERT_TRUE(m_program->waitForLogLine(QStringLiteral("已尝试显示设置窗口"))) << "the program did not show its window";
}

void EndToEndTest::focusTextTarget()
{
    target = std::make_unique<TextTarget>();
    ASSERT_TRUE(target->waitUntilFocused()) << "the other application never got the focus";
}

void EndToEndTest::dictate(Speech speech)
{
    PhysicalKeyboard keyboard;
    ASSERT_TRUE(keyboard.isValid()) << "the X server has no XTest or no keyboard device";
    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedChannels);
    const auto play = [&] { player.start(QStringLiteral("paplay"), {QStringLiteral("--device=virt"), m_clipPath}); };
    if (speech == Speech::atThePress && m_silence.state() == QProcess::NotRunning) {
        // An output with nothing playing lets a new capture wait up to two seconds for its first
        // samples; with a stream playing it starts at once.
        m_silence.setStandardInputFile(QStringLiteral("/dev/zero"));
        m_silence.start(QStringLiteral("pacat"), {QStringLiteral("--device=virt"), QStringLiteral("--latency-msec=10")});
        ASSERT_TRUE(QTest::qWaitFor([] { return PulseAudioServer::playbackStreamCount() > 0; }, endtoend::waitLimit))
            << "the silent stream does not play";
    }
    devservice::RecognitionStreamScript &streams = service().state().recognitionStream();
    const size_t streamsBefore = streams.connections().size();
    // The recording's stream; the program also opens streams that only measure the connection.
    const auto recordingStream = [&]() -> std::shared_ptr<devservice::RecognitionStreamScript::Connection> {
        for (size_t index = streamsBefore; index < streams.connections().size(); ++index) {
            if (!streams.connections()[index]->audio.isEmpty())
                return streams.connections()[index];
        }
        return nullptr;
    };
    keyboard.press(XK_Control_R);
    if (speech == Speech::atThePress) {
        // The first word as soon as the microphone listens, as a user speaks right after the press.
        ASSERT_TRUE(QTest::qWaitFor([&] { return PulseAudioServer::captureStreamCount(m_program->processId()) > 0; },
                                    endtoend::waitLimit))
            << "the microphone did not open at the press";
        play();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordingStream() != nullptr; }, endtoend::waitLimit))
        << "holding Right Ctrl streamed no recording";
    m_recording = recordingStream();
    const std::shared_ptr<devservice::RecognitionStreamScript::Connection> stream = m_recording;

    if (speech == Speech::onceStreaming)
        play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, endtoend::waitLimit));
    ASSERT_EQ(player.exitCode(), 0);
    // Half a second more of audio, so that the end of the clip has been streamed too.
    const qsizetype heardWhenPlayed = stream->audio.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stream->audio.size() >= heardWhenPlayed + 16000; }, endtoend::waitLimit))
        << "the recording stopped streaming audio";
    keyboard.release(XK_Control_R);
}

QByteArray EndToEndTest::clipPCM() const
{
    QFile clip(m_clipPath);
    return clip.open(QIODevice::ReadOnly) ? clip.readAll().mid(44) : QByteArray();
}

bool EndToEndTest::heardSpeech(const QByteArray &pcm)
{
    for (qsizetype offset = 0; offset + 1 < pcm.size(); offset += 2) {
        if (std::abs(qFromLittleEndian<qint16>(pcm.constData() + offset)) > 32767 / 10)
            return true;
    }
    return false;
}

std::optional<UserAuthSession> EndToEndTest::storedSession() const
{
    SecretServiceKeychain platformKeychain;
    KeychainService keychain(platformKeychain, keychainService);
    UserDefaults defaults(UserDefaults::standardFilePath());
    const UserAuthManager auth(keychain, defaults, UserAuthService::create(configuration()), std::make_shared<FissionService>(),
                               RodaLogger(QStringLiteral("auth")), nullptr, m_deviceID, QStringLiteral("pellin"));
    return auth.currentSession();
}

QList<UsageHistoryEntry> EndToEndTest::storedHistory() const
{
    UserDefaults defaults(UserDefaults::standardFilePath());
    const UsageStore store(defaults, m_deviceID);
    return store.history();
}

QList<UsageHistoryEntry> EndToEndTest::storedDictations() const
{
    QList<UsageHistoryEntry> dictations;
    for (const UsageHistoryEntry &entry : storedHistory()) {
        if (entry.kind == UsageHistoryEntry::Kind::dictation)
            dictations.append(entry);
    }
    return dictations;
}

bool EndToEndTest::waitForStoredDictation(const QString &text) const
{
    return QTest::qWaitFor(
        [&] {
            const QList<UsageHistoryEntry> dictations = storedDictations();
            return std::any_of(dictations.cbegin(), dictations.cend(),
                               [&](const UsageHistoryEntry &entry) { return entry.fullText == text; });
        },
        endtoend::waitLimit);
}
