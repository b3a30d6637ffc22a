#include "app/SingleInstanceChannel.h"
#include "tests/support/WaitLimit.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The probes are separate programs, sanitizer-built, several of them starting at once.
constexpr int waitMs = testsupport::waitLimitMs;

// One run of the probe program with its own runtime folder; collects what it prints.
class Probe
{
public:
    explicit Probe(const QString &runtimeFolder, const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        m_process.setProcessEnvironment(environment);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
        });
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_errors += QString::fromUtf8(m_process.readAllStandardError()); });
        m_process.start(QStringLiteral(VENDRAL_SINGLE_INSTANCE_PROBE), arguments);
    }
    ~Probe()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Waits until the probe printed a line starting with `prefix` and gives that line; empty when
    // the probe ended or the wait ran out first.
    QString waitForLine(const QString &prefix)
    {
        QString found;
        const auto seen = [&] {
            for (const QString &line : std::as_const(m_lines)) {
                if (line.startsWith(prefix))
                    found = line;
            }
            return !found.isEmpty() || m_process.state() == QProcess::NotRunning;
        };
        return QTest::qWaitFor(seen, waitMs) ? found : QString();
    }
    // Runs a probe that is expected to hand over and exit; its exit code, -1 when it did not end.
    int waitForExit()
    {
        if (!QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, waitMs))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    void crash()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    QStringList lines() const { return m_lines; }
    QString errors() const { return m_errors; }

private:
    QProcess m_process;
    QStringList m_lines;
    QString m_errors;
};

QString listeningPath(Probe &probe)
{
    return probe.waitForLine(QStringLiteral("listening ")).mid(QStringLiteral("listening ").size());
}

// Sends one message as another instance would, without the program's own encoding.
void sendRaw(const QString &socketPath, const QByteArray &message)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    ASSERT_TRUE(socket.waitForConnected(waitMs)) << qPrintable(socket.errorString());
    socket.write(message);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(waitMs)) {
    }
    socket.disconnectFromServer();
}

} // namespace

TEST(SingleInstanceChannelTest, LaterInstancesHandTheirUrlsOrAReopenToTheFirst)
{
    QTemporaryDir runtime;
    Probe first(runtime.path());
    const QString path = listeningPath(first);
    ASSERT_EQ(path, runtime.path() + QStringLiteral("/vendral-instance")) << qPrintable(first.errors());
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions())
        << "no other user may connect";

    const QString redirect = QStringLiteral("pellin://oauth2redirect?code=abc&state=xyz");
    const QString google = QStringLiteral("com.googleusercontent.apps.123-abc:/oauth2redirect?code=1");
    Probe second(runtime.path(), {QStringLiteral("--auto-launch"), redirect, QStringLiteral("not-a-url"), google});
    EXPECT_EQ(second.waitForExit(), 0) << qPrintable(second.errors());
    EXPECT_EQ(second.lines(), QStringList{QStringLiteral("forwarded")});
    first.waitForLine(QStringLiteral("url ") + google);
    EXPECT_EQ(
        first.lines(),
        (QStringList{QStringLiteral("listening ") + path, QStringLiteral("url ") + redirect, QStringLiteral("url ") + google}));

    Probe third(runtime.path());
    EXPECT_EQ(third.waitForExit(), 0) << qPrintable(third.errors());
    EXPECT_EQ(first.waitForLine(QStringLiteral("reopen")), QStringLiteral("reopen"));
}

TEST(SingleInstanceChannelTest, SocketLeftByACrashedRunIsTakenOver)
{
    QTemporaryDir runtime;
    auto crashed = std::make_unique<Probe>(runtime.path());
    const QString path = listeningPath(*crashed);
    ASSERT_FALSE(path.isEmpty());
    crashed->crash();
    ASSERT_TRUE(QFileInfo::exists(path)) << "a killed listener leaves its socket behind";

    Probe next(runtime.path());
    EXPECT_EQ(listeningPath(next), path) << qPrintable(next.errors());
    Probe later(runtime.path());
    EXPECT_EQ(later.waitForExit(), 0) << qPrintable(later.errors());
    EXPECT_EQ(next.waitForLine(QStringLiteral("reopen")), QStringLiteral("reopen"));
}

TEST(SingleInstanceChannelTest, InstancesStartedTogetherLeaveOneListening)
{
    QTemporaryDir runtime;
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 4; ++i)
        probes.push_back(std::make_unique<Probe>(runtime.path()));
    std::vector<Probe *> listening;
    for (const auto &probe : probes) {
        const QString line = probe->waitForLine(QStringLiteral("listening "));
        if (!line.isEmpty())
            listening.push_back(probe.get());
        else
            EXPECT_EQ(probe->waitForExit(), 0) << qPrintable(probe->errors());
    }
    ASSERT_EQ(listening.size(), 1u);
    // Every other instance reached it: its reopen requests all arrive.
    const auto reopens = [&] { return listening.front()->lines().count(QStringLiteral("reopen")); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return reopens() == 3; }, waitMs)) << reopens();
}

TEST(SingleInstanceChannelTest, ReceivedMessagesAreChecked)
{
    QTemporaryDir runtime;
    Probe first(runtime.path());
    const QString path = listeningPath(first);
    ASSERT_FALSE(path.isEmpty());

    sendRaw(path, "pellin://oauth2redirect?code=a\nnot a url\n/relative/path\n\nreopen\npellin://cut-short");
    EXPECT_EQ(first.waitForLine(QStringLiteral("reopen")), QStringLiteral("reopen"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.errors().contains(QStringLiteral("Dropped")); }, waitMs));
    EXPECT_TRUE(first.errors().contains(QStringLiteral("Dropped 3 line(s)"))) << qPrintable(first.errors());
    EXPECT_FALSE(first.errors().contains(QStringLiteral("code=a"))) << "a redirect's code stays out of the log";

    QByteArray oversized = "pellin://too-long\n";
    oversized += QByteArray(SingleInstanceChannel::maxMessageBytes, 'x') + '\n';
    sendRaw(path, oversized);
    sendRaw(path, "pellin://after\n");
    first.waitForLine(QStringLiteral("url pellin://after"));
    EXPECT_EQ(first.lines(),
              (QStringList{QStringLiteral("listening ") + path, QStringLiteral("url pellin://oauth2redirect?code=a"),
                           QStringLiteral("reopen"), QStringLiteral("url pellin://after")}));
    EXPECT_TRUE(first.errors().contains(QStringLiteral("longer than"))) << qPrintable(first.errors());
}

TEST(SingleInstanceChannelTest, RequestsEncodeAndDecode)
{
    EXPECT_EQ(SingleInstanceChannel::encodeRequest({}), QByteArray("reopen\n"));
    EXPECT_EQ(SingleInstanceChannel::encodeRequest({QStringLiteral("not a url")}), QByteArray("reopen\n"));

    const QStringList urls{QStringLiteral("pellin://oauth2redirect?code=%C3%A9"),
                           QStringLiteral("PELLIN:/oauth2redirect#code=1")};
    const SingleInstanceChannel::Request roundTrip = SingleInstanceChannel::decodeRequest(
        SingleInstanceChannel::encodeRequest(urls));
    EXPECT_EQ(roundTrip.urls, (QList<QUrl>{QUrl(urls.at(0)), QUrl(urls.at(1))}));
    EXPECT_FALSE(roundTrip.reopen);
    EXPECT_EQ(roundTrip.droppedLines, 0);

    const SingleInstanceChannel::Request empty = SingleInstanceChannel::decodeRequest({});
    EXPECT_TRUE(empty.urls.isEmpty());
    EXPECT_FALSE(empty.reopen);
    EXPECT_EQ(empty.droppedLines, 0);
}
