#include "meeting/MeetingSessionController.h"
#include "tests/support/LogCapture.h"

#include "core/Localization.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString sessionLogCategory = QStringLiteral("com.kesto.agent.meeting.session");

MeetingContext meeting()
{
    return {QStringLiteral("com.example.meet"), QStringLiteral("Meet"), QStringLiteral("Weekly Meeting"),
            QDateTime::currentDateTimeUtc()};
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

QString endMarker()
{
    return localizedString(QStringLiteral("meeting_session_end_marker"));
}

} // namespace

class MeetingSessionControllerTest : public ::testing::Test
{
protected:
    QString path() const { return directory.filePath(QStringLiteral("meeting.txt")); }

    QTemporaryDir directory;
};

// Each append is one UTF-8 line (an empty one is a lone line feed); finish() closes the file with
// a blank line, "---" and the end marker, and nothing reaches the file after it, not even from a
// second finish().
TEST_F(MeetingSessionControllerTest, WritesLinesAndClosesWithTheEndMarker)
{
    ASSERT_NE(endMarker(), QStringLiteral("meeting_session_end_marker")) << "the end marker has a text";
    MeetingSessionController controller(path(), meeting());
    controller.appendLine(QStringLiteral("大家好 hello"));
    controller.appendLine(QString());
    controller.appendLine(QStringLiteral("> last"));
    controller.finish();
    const QByteArray finished = "大家好 hello\n\n> last\n\n---\n" + endMarker().toUtf8() + "\n";
    EXPECT_EQ(contents(path()), finished);
    EXPECT_FALSE(controller.isOpen());

    controller.appendLine(QStringLiteral("late"));
    controller.finish();
    EXPECT_EQ(contents(path()), finished);
}

// The file is opened for appending: lines already in it stay in front of the new ones.
TEST_F(MeetingSessionControllerTest, AppendsToATranscriptThatIsAlreadyThere)
{
    {
        QFile earlier(path());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\n");
    }
    MeetingSessionController controller(path(), meeting());
    controller.appendLine(QStringLiteral("now"));
    EXPECT_EQ(contents(path()), QByteArray("earlier\nnow\n"));
}

// A failing write is logged and loses its line, and the next append is tried again; a file that
// cannot be opened is logged once and every append is dropped quietly.
TEST_F(MeetingSessionControllerTest, WriteAndOpenFailuresAreLogged)
{
    LogCapture log;
    {
        MeetingSessionController full(QStringLiteral("/dev/full"), meeting());
        ASSERT_TRUE(full.isOpen());
        full.appendLine(QStringLiteral("a"));
        full.appendLine(QStringLiteral("b"));
        const QStringList messages = log.messages(sessionLogCategory);
        ASSERT_EQ(messages.size(), 2);
        for (const QString &message : messages)
            EXPECT_TRUE(message.contains(QStringLiteral("Failed to append meeting transcript: No space left on device")))
                << message.toStdString();
    }
    {
        LogCapture inner;
        MeetingSessionController missing(directory.filePath(QStringLiteral("absent/meeting.txt")), meeting());
        EXPECT_FALSE(missing.isOpen());
        missing.appendLine(QStringLiteral("a"));
        missing.finish();
        const QStringList messages = inner.messages(sessionLogCategory);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(QStringLiteral("Failed to open meeting transcript: ")))
            << messages.first().toStdString();
        EXPECT_FALSE(QDir(directory.filePath(QStringLiteral("absent"))).exists());
    }
}
