// The real program dictating into another application: what arrives in its field, what the
// clipboard holds afterwards, and what the program's history keeps.
#include "tests/endtoend/EndToEndFixture.h"

#include "tests/endtoend/EndToEndLimits.h"

#include "tools/dev-service/BatchRecognitionScript.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTest>

#include <csignal>

namespace {

using Answer = devservice::RecognitionStreamScript::Answer;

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

// A logout (SIGTERM) while the dictation waits for its text ends the program through its own
// quitting path: it exits normally, and the dictation is in its history with a kept recording to
// retry at the next start.
TEST_F(EndToEndDictationTest, EndToEndSigtermDuringProcessingKeepsTheDictationForARetry)
{
    service().state().recognitionStream().scriptAnswer(Answer::silence());

    dictate();
    ASSERT_TRUE(program().waitForLogLine(QStringLiteral("processTranscription session="))) << "the dictation was not processed";
    ASSERT_TRUE(program().endsCleanlyOnSignal(SIGTERM)) << "the program did not end cleanly on SIGTERM";

    EXPECT_TRUE(program().waitForLogLine(QStringLiteral("资源清理完成")));
    QList<UsageHistoryEntry> kept;
    for (const UsageHistoryEntry &entry : storedHistory()) {
        if (entry.kind == UsageHistoryEntry::Kind::dictationFailure && entry.hasExtra(QStringLiteral("retry_id")))
            kept.append(entry);
    }
    EXPECT_EQ(kept.size(), 1) << "the history does not keep the dictation for a retry";
    EXPECT_TRUE(storedDictations().isEmpty());
}
