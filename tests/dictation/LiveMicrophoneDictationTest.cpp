// A short dictation on the real sound server: push-to-talk pressed, one spoken word played into the
// virtual microphone at once, released as soon as the word has played. What the service receives
// must hold the whole word: a capture that starts late loses its beginning, one that stops early
// its end.
#include "tests/dictation/RecordingFixture.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/WaitLimit.h"

#include "platform/AudioCaptureBackend.h"
#include "usage/UsageHistoryEntry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

namespace {

using Answer = devservice::RecognitionStreamScript::Answer;

constexpr int sampleRate = 16000;

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(testsupport::waitLimitMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// The samples of 16-bit PCM, in full scale.
std::vector<double> samplesOf(const QByteArray &pcm)
{
    std::vector<double> samples;
    for (qsizetype index = 0; index + 1 < pcm.size(); index += 2)
        samples.push_back(qFromLittleEndian<qint16>(pcm.constData() + index) / 32768.0);
    return samples;
}

// The number of samples from the first to the last that is louder than `threshold`.
qsizetype loudSpan(const std::vector<double> &samples, double threshold)
{
    const auto loud = [threshold](double sample) { return std::abs(sample) > threshold; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return first < last ? last - first : 0;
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

    ASSERT_TRUE(waitFor([this] {
        return std::any_of(usageStore->history().cbegin(), usageStore->history().cend(),
                           [](const UsageHistoryEntry &entry) { return entry.kind == UsageHistoryEntry::Kind::dictation; });
    }));
    const auto connection = recognitionScript().lastConnection();
    ASSERT_TRUE(connection);
    // The recording gain raises every sample; the same threshold, raised alike, finds the same
    // span of speech in both. The sound server's resampling blurs its edges by a few samples.
    const double threshold = 0.05;
    const qsizetype spoken = loudSpan(samplesOf(pcmOf(word)), threshold);
    const qsizetype heard = loudSpan(samplesOf(connection->audio), threshold * double(AudioCaptureController::inputGain));
    ASSERT_GT(spoken, sampleRate / 4) << "the fixture holds no word";
    EXPECT_GE(heard, spoken - sampleRate / 100) << "heard " << heard << " of " << spoken << " samples of speech";
}
