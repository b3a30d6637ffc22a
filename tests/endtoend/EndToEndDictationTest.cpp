// The real program dictating into another application: what arrives in its field, what the
// clipboard holds afterwards, and what the program's history keeps.
#include "tests/endtoend/EndToEndFixture.h"

#include "tests/endtoend/EndToEndLimits.h"
#include "tests/endtoend/PhysicalKeyboard.h"

#include "audio/AudioCaptureController.h"
#include "platform/PasteboardText.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "tests/support/LoudSpan.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/RunTask.h"
#include "tests/support/desktop/ClipboardKeeper.h"
#include "tools/dev-service/BatchRecognitionScript.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <X11/keysym.h>

#include <algorithm>

#include <csignal>

namespace {

using Answer = devservice::RecognitionStreamScript::Answer;
using testsupport::loudSpan;
using testsupport::samplesOf;

QJsonObject completedPolish(const QString &text)
{
    return QJsonObject{{QStringLiteral("status"), QStringLiteral("completed")}, {QStringLiteral("text"), text}};
}

const QString batchPath = QStringLiteral("/agent-asr/proxy/asr-hub/batch");

} // namespace

class EndToEndDictationTest : public EndToEndTest
{
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        signInAsReturningUser();
        if (HasFatalFailure())
            return;
        launchProgram();
        if (HasFatalFailure())
            return;
        focusTextTarget();
    }

    // What the user had copied before dictating.
    const QString copiedBefore = QStringLiteral("copied before the dictation");
};

TEST_F(EndToEndDictationTest, EndToEndDictationArrivesPolishedInTheFocusedApplication)
{
    const QString polished = QStringLiteral("Please write this sentence into the other window.");
    service().state().recognitionStream().scriptAnswer(
        Answer::final(QStringLiteral("please write this sentence into the other window"),
                      QJsonObject{{QStringLiteral("polish"), completedPolish(polished)}}));
    QGuiApplication::clipboard()->setText(copiedBefore);

    dictate();

    ASSERT_TRUE(target->waitForText(polished)) << "the field holds \"" << target->shown().toStdString() << "\"";
    EXPECT_TRUE(heardSpeech(recording().audio)) << "the program streamed no speech from the virtual microphone";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == copiedBefore; }, endtoend::waitLimit))
        << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";
    EXPECT_TRUE(waitForStoredDictation(polished)) << "the history does not hold the dictation";
}

TEST_F(EndToEndDictationTest, EndToEndDictationAfterDroppedSocketArrivesThroughTheBatchFallback)
{
    const QString polished = QStringLiteral("Written after the dropped connection.");
    service().state().recognitionStream().scriptAnswer(Answer::drop());
    devservice::BatchRecognitionAnswer batch = devservice::BatchRecognitionAnswer::transcript(
        QStringLiteral("written after the dropped connection"));
    batch.polish = completedPolish(polished);
    devservice::BatchRecognitionScript::of(service()).scriptNext(batch);
    QGuiApplication::clipboard()->setText(copiedBefore);

    dictate();

    ASSERT_TRUE(target->waitForText(polished)) << "the field holds \"" << target->shown().toStdString() << "\"";
    EXPECT_FALSE(service().receivedRequests(batchPath).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == copiedBefore; }, endtoend::waitLimit))
        << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";
    EXPECT_TRUE(waitForStoredDictation(polished)) << "the history does not hold the dictation";
}

// The user presses Right Ctrl and speaks at once: the socket gets the clip from its first 20 ms of
// speech on, whether it began before the key's hold was recognised or after. A tap of the key then
// leaves no stream open, and sends nothing.
TEST_F(EndToEndDictationTest, EndToEndSpeechFromThePressReachesTheSocketAndATapLeavesNothingOpen)
{
    dictate(Speech::atThePress);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storedDictations().isEmpty(); }, endtoend::waitLimit))
        << "the dictation did not end";

    // The recording gain raises every sample; the same threshold, raised alike, finds the same span
    // of speech in both. The sound server's resampling blurs its edges by a few samples.
    const double threshold = 0.05;
    const qsizetype spoken = loudSpan(samplesOf(clipPCM()), threshold);
    const qsizetype heard = loudSpan(samplesOf(recording().audio), threshold * double(AudioCaptureController::inputGain));
    ASSERT_GT(spoken, 16000) << "the clip holds no speech";
    EXPECT_GE(heard, spoken - 16000 / 50) << "the socket heard " << heard << " of " << spoken << " samples of speech";

    const size_t streams = service().state().recognitionStream().connections().size();
    const auto engineLines = [this] {
        return program().log().filter(QRegularExpression(QStringLiteral("Audio engine (started and prepared|stopped)")));
    };
    const qsizetype linesBefore = engineLines().size();
    PhysicalKeyboard keyboard;
    keyboard.press(XK_Control_R);
    keyboard.release(XK_Control_R);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList lines = engineLines().mid(linesBefore);
            return !lines.filter(QStringLiteral("started and prepared")).isEmpty()
                && lines.constLast().contains(QStringLiteral("stopped"));
        },
        endtoend::waitLimit))
        << "the microphone opened at the press was not closed after the tap";
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return PulseAudioServer::captureStreamCount(program().processId()) == 0; }, endtoend::waitLimit))
        << "a stream still records after the tap";
    EXPECT_EQ(service().state().recognitionStream().connections().size(), streams);
}

// A logout (SIGTERM) just after a paste, while the user's clipboard waits a second to be put back,
// puts it back at once and ends the program normally: nothing is left waiting behind.
TEST_F(EndToEndDictationTest, EndToEndSigtermJustAfterAPasteRestoresTheClipboardAndEndsCleanly)
{
    const QString polished = QStringLiteral("Typed just before the logout.");
    service().state().recognitionStream().scriptAnswer(Answer::final(
        QStringLiteral("typed just before the logout"), QJsonObject{{QStringLiteral("polish"), completedPolish(polished)}}));
    QGuiApplication::clipboard()->setText(copiedBefore);

    dictate();
    ASSERT_TRUE(target->waitForText(polished)) << "the field holds \"" << target->shown().toStdString() << "\"";
    ASSERT_TRUE(program().endsCleanlyOnSignal(SIGTERM)) << "the program did not end cleanly on SIGTERM";

    const QStringList &log = program().log();
    const auto lineWith = [&log](const char *fragment) {
        return std::find_if(log.cbegin(), log.cend(),
                            [fragment](const QString &line) { return line.contains(QLatin1String(fragment)); });
    };
    const auto signalled = lineWith("signal 15, quitting");
    ASSERT_NE(signalled, log.cend());
    EXPECT_GT(lineWith("Restored previous clipboard snapshot"), signalled) << "the clipboard was not put back at the quit";
}

// A logout (SIGTERM) while the dictation waits for its text ends the program through its own
// quitting path: it exits normally, and the dictation is in its history with a kept recording to
// retry at the next start. Right Ctrl pressed while the quit waits for the dictation, and held until
// the program has gone, opens neither the microphone nor a socket.
TEST_F(EndToEndDictationTest, EndToEndSigtermDuringProcessingKeepsTheDictationForARetry)
{
    service().state().recognitionStream().scriptAnswer(Answer::silence());

    dictate();
    ASSERT_TRUE(program().waitForLogLine(QStringLiteral("processTranscription session="))) << "the dictation was not processed";
    const auto microphoneOpenings = [this] { return program().log().filter(QStringLiteral("Audio engine started")).size(); };
    const qsizetype openings = microphoneOpenings();
    const size_t streams = service().state().recognitionStream().connections().size();
    PhysicalKeyboard keyboard;
    ASSERT_TRUE(program().endsCleanlyOnSignal(SIGTERM, [&] {
        EXPECT_TRUE(program().waitForLogLine(QStringLiteral("waiting for the dictations being processed")));
        keyboard.press(XK_Control_R);
    })) << "the program did not end cleanly on SIGTERM";
    keyboard.release(XK_Control_R);

    EXPECT_EQ(microphoneOpenings(), openings) << "the microphone opened during the quit";
    EXPECT_EQ(service().state().recognitionStream().connections().size(), streams) << "a socket opened during the quit";
    EXPECT_TRUE(program().waitForLogLine(QStringLiteral("资源清理完成")));
    QList<UsageHistoryEntry> kept;
    for (const UsageHistoryEntry &entry : storedHistory()) {
        if (entry.kind == UsageHistoryEntry::Kind::dictationFailure && entry.hasExtra(QStringLiteral("retry_id")))
            kept.append(entry);
    }
    EXPECT_EQ(kept.size(), 1) << "the history does not keep the dictation for a retry";
    EXPECT_TRUE(storedDictations().isEmpty());
}

// What the user copied before dictating is held by an application that answers slowly (a
// toolkit encodes a picture anew in each of a dozen formats at each request) or not at all (a
// program that hangs). Neither holds up the recording, which ends when Right Ctrl is released, nor
// the text, which arrives as soon as with text on the clipboard. A picture read while the user
// spoke is pasted over and comes back, once, as PNG; a clipboard that could not be read in time is
// not taken from its holder, which has it still when it answers again.
TEST_F(EndToEndDictationTest, EndToEndASlowOrHungClipboardHolderHoldsUpNeitherTheRecordingNorTheText)
{
    enum class Holder {
        Answering,
        Hung
    };
    const struct
    {
        const char *name;
        QStringList arguments;
        Holder holder;
        // Whether the clipboard was read in time to be pasted over, and then put back.
        bool pastedOver;
    } cases[] = {
        {"a picture encoded while the user speaks",
         {QStringLiteral("--picture"), QStringLiteral("1200x900"), QStringLiteral("--answer-delay"), QStringLiteral("100")},
         Holder::Answering,
         true},
        {"a picture taking seconds to encode",
         {QStringLiteral("--picture"), QStringLiteral("1200x900"), QStringLiteral("--answer-delay"), QStringLiteral("2500")},
         Holder::Answering,
         false},
        {"a hung program's text", {QStringLiteral("--text"), QStringLiteral("the hung program's text")}, Holder::Hung, false},
    };
    // Audio is 16 kHz 16-bit mono: a quarter of a second is what the capture and the socket may
    // still carry after the key's release.
    constexpr qsizetype afterTheRelease = 32000 / 4;
    // Far beyond a dictation's own time from the release to its text (a few hundred milliseconds),
    // far below one answer of the slow holder, or a read given up on the hung one.
    constexpr qint64 releaseToTextLimitMs = 4000;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString polished = QStringLiteral("Written over %1.").arg(QLatin1String(c.name));
        service().state().recognitionStream().scriptAnswer(
            Answer::final(QStringLiteral("written over"), QJsonObject{{QStringLiteral("polish"), completedPolish(polished)}}));
        ClipboardKeeper holder(c.arguments);
        ASSERT_TRUE(holder.waitUntilWatching());
        if (c.holder == Holder::Hung)
            holder.stop();
        // Another application that starts takes the focus from the field: it is given back.
        focusTextTarget();
        ClipboardPasteboard clipboard;
        const int changesBefore = clipboard.changeCount();

        dictate();
        const qint64 releasedAt = QDeadlineTimer::current().deadline();
        const qsizetype heardAtTheRelease = recording().audio.size();

        ASSERT_TRUE(target->waitForText(polished)) << "the field holds \"" << target->shown().toStdString() << "\"";
        EXPECT_LT(target->changedAt() - releasedAt, releaseToTextLimitMs) << "the text waited for the clipboard";
        EXPECT_LE(recording().audio.size(), heardAtTheRelease + afterTheRelease) << "the recording went on after the release";
        if (!c.pastedOver) {
            EXPECT_EQ(clipboard.changeCount(), changesBefore) << "the clipboard was taken from its holder";
            holder.resume();
            continue;
        }
        // Put back a second after the paste, by the program: one format, the picture as it was.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const std::optional<Pasteboard::Content> content = testsupport::runTask(
                    clipboard.read(Pasteboard::ReadScope::Everything, std::chrono::seconds(5)));
                return content && content->size() == 1 && content->front().size() == 1
                    && content->front().front().first == QStringLiteral("image/png")
                    && QImage::fromData(content->front().front().second, "PNG").size() == QSize(1200, 900);
            },
            endtoend::waitLimit))
            << "the picture did not come back";
    }
}
