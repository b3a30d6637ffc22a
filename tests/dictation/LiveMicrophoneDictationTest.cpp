// A short dictation on the real sound server: push-to-talk pressed, one spoken word played into the
// virtual microphone at once, released as soon as the word has played. What the service receives
// must hold the whole word: a capture that starts late loses its beginning, one that stops early
// its end.
#include "tests/dictation/RecordingFixture.h"
#include "tests/support/LoudSpan.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/WaitLimit.h"

#include "audio/AudioCaptureController.h"
#include "audio/RecordedClip.h"
#include "platform/AudioCaptureBackend.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace {

using Answer = devservice::RecognitionStreamScript::Answer;
using testsupport::loudSpan;
using testsupport::samplesOf;

constexpr int sampleRate = 16000;

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(testsupport::waitLimitMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// Made before the rig and gone after it: the rig's capture controller uses the backend to its end.
struct LiveCaptureBackend
{
    std::unique_ptr<AudioCaptureBackend> backend;
};

} // namespace

class LiveMicrophoneDictationTest
    : private LiveCaptureBackend
    , public RecordingTest
{
protected:
    void SetUp() override
    {
        for (const char *tool : {"pulseaudio", "pactl", "paplay", "espeak-ng", "sox"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << "needs " << tool << " (scripts/setup installs it)";
        }
        m_server = std::make_unique<PulseAudioServer>(environment);
        if (!m_server->started())
            GTEST_SKIP() << "the PulseAudio server with a virtual microphone did not start";
        backend = makeAudioCaptureBackend(PlatformBackend::Linux);
        captureBackend = backend.get();
        RecordingTest::SetUp();
        recordingViewModel.setStreamingEnabled(true);
        focusTextField();
    }

    void TearDown() override
    {
        if (backend)
            RecordingTest::TearDown();
    }

    // One spoken word as 16 kHz mono 16-bit WAV, as people say it: speech between short silences.
    QString spokenWord()
    {
        const QString spoken = m_folder.filePath(QStringLiteral("spoken.wav"));
        const QString word = m_folder.filePath(QStringLiteral("word.wav"));
        if (!run(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), spoken, QStringLiteral("dictation")})
            || !run(QStringLiteral("sox"),
                    {spoken, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                     QStringLiteral("-b"), QStringLiteral("16"), word}))
            return QString();
        return word;
    }

    // How many samples of the word the service received, and how many the word has.
    struct Heard
    {
        qsizetype heard = 0;
        qsizetype spoken = 0;
    };
    Heard heardOf(const QString &word)
    {
        const auto connection = recognitionScript().lastConnection();
        if (!connection)
            return {};
        // The recording gain raises every sample; the same threshold, raised alike, finds the same
        // span of speech in both. The sound server's resampling blurs its edges by a few samples.
        const double threshold = 0.05;
        return {loudSpan(samplesOf(connection->audio), threshold * double(AudioCaptureController::inputGain)),
                loudSpan(samplesOf(pcmOf(word)), threshold)};
    }

    static QByteArray pcmOf(const QString &wavPath)
    {
        QFile file(wavPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll().mid(44) : QByteArray();
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<PulseAudioServer> m_server;
};

TEST_F(LiveMicrophoneDictationTest, AWordSpokenRightAfterThePressReachesTheServiceWhole)
{
    const QString word = spokenWord();
    ASSERT_FALSE(word.isEmpty()) << "espeak-ng and sox did not make the spoken word";
    recognitionScript().scriptAnswer(Answer::final(QStringLiteral("dictation")));

    press();
    ASSERT_TRUE(state().isRecording);
    QProcess speaker;
    speaker.start(QStringLiteral("paplay"), {QStringLiteral("--device=virt"), word});
    ASSERT_TRUE(speaker.waitForFinished(testsupport::waitLimitMs));
    ASSERT_EQ(speaker.exitCode(), 0) << speaker.readAllStandardError().toStdString();
    release();

    ASSERT_TRUE(waitForDictation());
    const Heard heard = heardOf(word);
    ASSERT_GT(heard.spoken, sampleRate / 4) << "the fixture holds no word";
    EXPECT_GE(heard.heard, heard.spoken - sampleRate / 100) << "heard " << heard.heard << " of " << heard.spoken << " samples";
}

// The user presses the dictation key and speaks at once, before the key's hold is recognised: the
// microphone opened at the press, and the socket gets the word from its first 20 ms on. A tap of
// the key leaves no stream recording on the sound server.
TEST_F(LiveMicrophoneDictationTest, AWordSpokenAsTheKeyGoesDownReachesTheSocketWholeAndATapLeavesNothingOpen)
{
    const QString word = spokenWord();
    ASSERT_FALSE(word.isEmpty()) << "espeak-ng and sox did not make the spoken word";
    recognitionScript().scriptAnswer(Answer::final(QStringLiteral("dictation")));
    holdFnToDictate(0.1);

    fnDown();
    QProcess speaker;
    speaker.start(QStringLiteral("paplay"), {QStringLiteral("--device=virt"), word});
    // The hold is recognised only once a tenth of a second of the word has been heard.
    ASSERT_TRUE(waitFor([this] {
        const std::optional<RecordedClip> heard = audioController->makeClipSnapshot();
        return heard && loudSpan(samplesOf(heard->pcmData), 0.05) > sampleRate / 10;
    }));
    advance(0.1);
    ASSERT_TRUE(state().isRecording);
    ASSERT_TRUE(speaker.waitForFinished(testsupport::waitLimitMs));
    ASSERT_EQ(speaker.exitCode(), 0) << speaker.readAllStandardError().toStdString();
    fnUp();

    ASSERT_TRUE(waitForDictation());
    const Heard heard = heardOf(word);
    ASSERT_GT(heard.spoken, sampleRate / 4) << "the fixture holds no word";
    EXPECT_GE(heard.heard, heard.spoken - sampleRate / 50) << "heard " << heard.heard << " of " << heard.spoken << " samples";

    advance(1);
    const auto captures = [] { return PulseAudioServer::captureStreamCount(QCoreApplication::applicationPid()); };
    fnDown();
    ASSERT_TRUE(waitFor([&] { return captures() == 1; })) << "the microphone did not open at the press";
    fnUp();
    EXPECT_TRUE(waitFor([&] { return captures() == 0; })) << "a stream still records after the tap";
}
